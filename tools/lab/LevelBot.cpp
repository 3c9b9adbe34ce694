/*
 * Plays a level in a headless game, one frame at a time: Play steps the engine, lets Observe
 * compare the board with the last frame, tests for an end and then lets Decide make a tap. Observe
 * logs what changed and raises the board version when tiles move or change face, which tells
 * Decide that its plan is out of date. Decide gets its plans from PlanNext, which picks a set or a
 * hint and the frame for the first tap. PlayFreshLevel builds a new game around one bot, and a bot
 * is meant for one Play, since its counters and result are not reset.
 */
#include "LevelBot.h"

#include <algorithm>
#include <filesystem>

#include "board/BoardController.h"
#include "board/GameTile.h"
#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "popups/LevelCompletePanel.h"
#include "popups/PopUp.h"
#include "scenes/SceneAssets.h"
#include "scenes/Scenes.h"
#include "screens/GameTutorial.h"
#include "screens/GameUI.h"
#include "testing/Headless.h"

namespace tp::lab {

namespace {

constexpr float kFrame = 1.0f / LevelBot::kFramesPerSecond;
// The bot's own draws are kept apart from the game's: the same seed, another stream.
constexpr uint64_t kBotStream = 0x6c6576656c626f74ull;

// Gives null when there is no container or it is of another type, so callers test the result
// before use.
BoardController* CurrentBoard() {
    return dynamic_cast<BoardController*>(Helper::GetCurrentTileContainer());
}

nlohmann::ordered_json Cell(int2 cell) {
    return nlohmann::ordered_json::array({cell.x, cell.y});
}

// The interior of the board, top row first: the faces as the player sees them, -1 for an empty cell.
nlohmann::ordered_json FacesOf(const BoardController& board) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    // The border ring is skipped: with maxColumn 10 and maxRow 8 this lists rows 6 down to 1 and
    // columns 1 to 8.
    for (int32_t row = board.maxRow - 2; row >= 1; --row) {
        nlohmann::ordered_json line = nlohmann::ordered_json::array();
        for (int32_t column = 1; column <= board.maxColumn - 2; ++column) {
            const GameTile* tile = board.TileAt(column, row);
            line.push_back(tile && !tile->isCleaning ? tile->tileType : -1);
        }
        rows.push_back(line);
    }
    return rows;
}

bool Active(const Component* c) {
    return c && c->gameObject()->activeInHierarchy();
}

}  // namespace

const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::finished:
            return "finished";
        case Outcome::timeUp:
            return "time up";
        case Outcome::bomb:
            return "bomb";
        case Outcome::stuck:
            return "stuck";
    }
    return "stuck";
}

// The game and the model are held by reference and must outlive the bot.
LevelBot::LevelBot(Headless& headless, const PlayerModel& model, uint64_t seed, EventLog log)
    : headless_(headless), model_(model), rng_(seed ^ kBotStream), log_(log) {}

PlayResult LevelBot::Play(GameMode mode, int32_t level, int32_t maxSeconds) {
    GameData* gd = GameData::instance;
    if (!gd) return result_;
    gd->gameMode = mode;
    Helper::CurrentSaveLv(level);
    EnterGameScreen(headless_.engine(), mode);
    log_.Write(
        frame_, "enter",
        {{"mode", mode == GameMode::Link ? "link" : "classic"}, {"level", level}, {"player", model_.name}});

    // 1800 seconds make 108000 frames. Leaving the loop through this limit keeps the default
    // outcome, stuck.
    const int64_t lastFrame = int64_t{maxSeconds} * kFramesPerSecond;
    GameUI* ui = gd->gameUI;
    while (frame_ < lastFrame) {
        headless_.StepFrame(kFrame);
        ++frame_;
        // Runs before the end tests so that the last removal is logged ahead of the end event.
        Observe();
        // The tile count means a win only after a deal has been seen, as a board not yet dealt has
        // no tiles either. This test comes first, so a board emptied in the frame the time runs
        // out counts as finished.
        if (dealt_ && gd->currentTileTotalCnt <= 0) {
            result_.outcome = Outcome::finished;
            break;
        }
        if (ui && Active(ui->timeUpPanel)) {
            result_.outcome = Outcome::timeUp;
            break;
        }
        if (ui && Active(ui->bombExplodePanel)) {
            result_.outcome = Outcome::bomb;
            break;
        }
        Decide();
    }
    result_.timeLeft = gd->currentLevelTime;
    result_.maxTime = gd->currentLevelMaxTime;
    result_.stars = gd->currentLevelStar;
    result_.frames = frame_;
    log_.Write(frame_, "end",
               {{"outcome", OutcomeName(result_.outcome)},
                {"timeLeft", result_.timeLeft},
                {"stars", result_.stars},
                {"shuffles", result_.shuffles},
                {"hints", result_.hintsUsed},
                {"shuffleProps", result_.shufflesUsed}});
    return result_;
}

// ---------------------------------------------------------------- what happened on the board

void LevelBot::Observe() {
    BoardController* board = CurrentBoard();
    GameData* gd = GameData::instance;
    if (!board || !gd) return;

    // Keyed by the tile's address, which lets a tile be recognised after it has changed its cell
    // or face.
    std::unordered_map<const GameTile*, SeenTile> now;
    for (const GameTile* tile : board->tileArr)
        if (tile) now[tile] = {{tile->column, tile->row}, tile->tileType, tile->isCleaning};

    if (!dealt_) {
        if (!now.empty()) {
            dealt_ = true;
            ++boardVersion_;
            RestartThinking();
            log_.Write(frame_, "deal",
                       {{"grid", Cell({board->maxColumn, board->maxRow})},
                        {"time", gd->currentLevelMaxTime},
                        {"bombTime", gd->currentLvBombTime},
                        {"faces", FacesOf(*board)}});
        }
    } else {
        // Removals start in cell order within a frame; one event per face removed.
        std::vector<std::pair<int32_t, std::vector<int2>>> removed;
        int32_t moved = 0;
        bool faceChanged = false;
        for (const GameTile* tile : board->tileArr) {
            if (!tile) continue;
            auto before = seen_.find(tile);
            if (before == seen_.end()) continue;
            const SeenTile& was = before->second;
            // Only the step from not cleaning to cleaning counts, so a tile that takes several
            // frames to vanish is reported once.
            if (tile->isCleaning && !was.cleaning) {
                auto group = std::find_if(removed.begin(), removed.end(),
                                          [&](auto& g) { return g.first == tile->tileType; });
                if (group == removed.end()) {
                    removed.push_back({tile->tileType, {}});
                    group = removed.end() - 1;
                }
                group->second.push_back({tile->column, tile->row});
            }
            if (!tile->isCleaning && (was.cell.x != tile->column || was.cell.y != tile->row)) ++moved;
            // A new face on a known tile is read as a shuffle, counted once per frame however many
            // tiles change.
            if (!tile->isCleaning && was.face != tile->tileType) faceChanged = true;
        }
        for (auto& [face, cells] : removed) {
            nlohmann::ordered_json list = nlohmann::ordered_json::array();
            for (const int2 c : cells) list.push_back(Cell(c));
            log_.Write(frame_, "remove",
                       {{"face", face}, {"cells", list}, {"tilesLeft", gd->currentTileTotalCnt}});
        }
        // The raised version makes Decide drop its plan, and thinking starts over because the
        // player faces a new layout. A removal alone does not raise it, since the other tiles keep
        // their places.
        if (moved > 0) {
            ++boardVersion_;
            RestartThinking();
            log_.Write(frame_, "move",
                       {{"direction", gd->tileMoveDirection}, {"tiles", moved}, {"faces", FacesOf(*board)}});
        }
        if (faceChanged) {
            ++boardVersion_;
            ++result_.shuffles;
            RestartThinking();
            log_.Write(frame_, "shuffle", {{"faces", FacesOf(*board)}});
        }
    }
    // Replaces the whole snapshot, so tiles that have left the board are forgotten. Old addresses
    // are only compared, not followed.
    seen_ = std::move(now);

    // Compared by address with the last frame: a bomb is logged when it enters the list and not
    // again while it stays, even if its tile moves.
    std::vector<const GameTile*> bombs(board->bombTileList.begin(), board->bombTileList.end());
    for (const GameTile* tile : bombs)
        if (tile && std::find(seenBombs_.begin(), seenBombs_.end(), tile) == seenBombs_.end())
            log_.Write(frame_, "bomb", {{"cell", Cell({tile->column, tile->row})}});
    seenBombs_ = std::move(bombs);

    if (GameUI* ui = gd->gameUI) {
        const std::pair<const char*, const Component*> panels[] = {{"timeUp", ui->timeUpPanel},
                                                                   {"bombExplode", ui->bombExplodePanel},
                                                                   {"pause", ui->gamePausePanel},
                                                                   {"getPropReward", ui->getPropRewardPanel},
                                                                   {"levelComplete", ui->levelCompletePanel}};
        // Holds the names open in this frame, so a panel is logged on opening, and once more if it
        // closes and opens again.
        std::vector<std::string> open;
        for (const auto& [name, panel] : panels) {
            if (!Active(panel)) continue;
            open.push_back(name);
            if (std::find(openPanels_.begin(), openPanels_.end(), name) == openPanels_.end())
                log_.Write(frame_, "panel", {{"name", name}});
        }
        openPanels_ = std::move(open);
    }
}

// ---------------------------------------------------------------- what the player does

bool LevelBot::SelectionAsTapped(const BoardController& board) const {
    // One tapped tile that is gone or no longer selected is enough to call the selection lost.
    // With nothing tapped the answer is true.
    for (const int2 cell : tapped_) {
        const GameTile* tile = board.TileAt(cell.x, cell.y);
        if (!tile || !tile->IsSelected()) return false;
    }
    return true;
}

// Makes at most one tap per frame. From none, PlanNext leads to set or hint; a tapped hint button
// leads to hinted; hinted becomes set when the shown tiles match a found set, or none when they do
// not; and set returns to none with its last tap.
void LevelBot::Decide() {
    GameData* gd = GameData::instance;
    BoardController* board = CurrentBoard();
    if (!gd || !board || !dealt_) return;

    // The first levels lead the player by the hand: touch what it points at.
    if (GameTutorial* tutorial = gd->gameTutorial; tutorial && tutorial->isTutorialMode) {
        // Any plan is dropped here, so normal play begins with a fresh look once the tutorial
        // ends.
        step_ = Step::none;
        plan_.clear();
        tapped_.clear();
        GameObject* target = tutorial->CurrentObj();
        if (!target || !target->activeInHierarchy() || frame_ < nextTapFrame_) return;
        if (const GameTile* tile = target->GetComponent<GameTile>()) {
            if (tile->isCleaning) return;
            TapCell({tile->column, tile->row});
        } else {
            TapObject(target, "tutorial");
        }
        nextTapFrame_ = frame_ + Frames(model_.tapMs);
        RestartThinking();
        return;
    }
    // In other states the plan is kept and simply waits.
    if (gd->currentGameState != GameState::normal) return;

    if (step_ != Step::none && planVersion_ != boardVersion_) {
        step_ = Step::none;  // the board changed under the plan: look again
        plan_.clear();
        tapped_.clear();
    }
    // Going on after a lost selection would tap the rest of the set without its beginning. The
    // last tap clears tapped_, so a completed set does not end up here.
    if (step_ == Step::set && !tapped_.empty() && !SelectionAsTapped(*board)) {
        step_ = Step::none;  // the selection was dropped
        plan_.clear();
        tapped_.clear();
        RestartThinking();
    }
    // A false return leaves the step at none, and the question is asked again next frame. The
    // thinking time already spent still counts.
    if (step_ == Step::none && !PlanNext(*board)) return;
    if (frame_ < nextTapFrame_) return;

    if (step_ == Step::hint) {
        GameObject* button = gd->gameUI ? gd->gameUI->hintBtnObj : nullptr;
        const Button* b = button ? button->GetComponent<Button>() : nullptr;
        // The step stays at hint, so a disabled button is tried again every frame.
        if (!button || (b && !b->interactable)) return;
        TapObject(button, "hint");
        ++result_.hintsUsed;
        step_ = Step::hinted;
        nextTapFrame_ = frame_ + Frames(model_.hintReactionMs);
        return;
    }
    if (step_ == Step::hinted) {
        // The hint pulses the board's current set: tap those tiles, in an order the rules accept.
        std::vector<int2> shown;
        for (const GameTile* tile : board->matchableTileList)
            if (tile) shown.push_back({tile->column, tile->row});
        // Reset first, so a hint with too few tiles or without a matching set goes back to
        // PlanNext next frame.
        step_ = Step::none;
        if (static_cast<int32_t>(shown.size()) < board->SetSize()) return;
        for (FoundSet& set : FindSets(SeeBoard(*board))) {
            // The hinted tiles come in the board's order, so they are matched as a group and the
            // found set supplies the tap order: (3,2), (1,1) matches a set tapped as (1,1), (3,2).
            if (std::is_permutation(set.tapOrder.begin(), set.tapOrder.end(), shown.begin(), shown.end())) {
                plan_ = set.tapOrder;
                step_ = Step::set;
                break;
            }
        }
        if (step_ != Step::set) return;
    }

    // The plan cannot have run out here, because the call that takes the last tap also sets the
    // step to none.
    const int2 cell = plan_.front();
    const GameTile* tile = board->TileAt(cell.x, cell.y);
    // A removal does not raise the board version, so a planned tile that has vanished has to be
    // caught here.
    if (!tile || tile->isCleaning) {
        step_ = Step::none;
        plan_.clear();
        tapped_.clear();
        return;
    }
    TapCell(cell);
    tapped_.push_back(cell);
    plan_.erase(plan_.begin());
    nextTapFrame_ = frame_ + Frames(model_.tapMs);
    if (plan_.empty()) {
        step_ = Step::none;
        tapped_.clear();
        RestartThinking();  // the next search starts with the last tap
    }
}

// True means that the step, the plan's version and the next tap's frame are set. False means wait:
// tiles are still vanishing, no set exists, or this frame's tap went to the shuffle prop.
bool LevelBot::PlanNext(BoardController& board) {
    GameData* gd = GameData::instance;
    for (const GameTile* tile : board.tileArr)
        if (tile && tile->isCleaning) return false;  // wait for the board to settle

    const BoardSight sight = SeeBoard(board);
    std::vector<FoundSet> sets = FindSets(sight);
    const bool bombWanted = sight.hasBomb && sight.bombFillPercent >= model_.bombAttentionPercent;
    const bool bombReachable = std::any_of(sets.begin(), sets.end(), [](auto& s) { return s.hasBomb; });

    // A bomb that no set can clear: the shuffle prop, when the player has one left.
    if (sight.hasBomb && !bombReachable && model_.shuffleForBombPercent > 0 &&
        sight.bombFillPercent >= model_.shuffleForBombPercent && gd->currentPlayerData.shuffle() > 0 &&
        gd->gameUI && gd->gameUI->shuffleBtnObj) {
        // Remembering the bomb limits the prop to one shuffle for the same bomb; without it, a
        // shuffle that leaves the bomb out of reach could be followed by another at once.
        const GameTile* bombTile = board.bombTileList.empty() ? nullptr : board.bombTileList.front();
        const Button* b = gd->gameUI->shuffleBtnObj->GetComponent<Button>();
        // This tap does not pass the nextTapFrame_ test in Decide, so the gap to the previous tap
        // is kept here.
        if (bombTile != shuffledForBomb_ && (!b || b->interactable) &&
            frame_ >= lastTapFrame_ + Frames(model_.tapMs)) {
            shuffledForBomb_ = bombTile;
            TapObject(gd->gameUI->shuffleBtnObj, "shuffle");
            ++result_.shufflesUsed;
            RestartThinking();
            return false;
        }
    }
    if (sets.empty()) return false;  // the game shuffles a board without a move

    // A tile shared by several sets counts once: sets A, B and A, C make three tiles.
    std::vector<int2> inSets;
    for (const FoundSet& s : sets)
        for (const int2 cell : s.tapOrder)
            if (std::find(inSets.begin(), inSets.end(), cell) == inSets.end()) inSets.push_back(cell);
    // These figures hold for the whole board; scanOf adds the turns and path cells that differ
    // from set to set.
    const SetScan base{
        sight.TileCount(), static_cast<int32_t>(inSets.size()), sight.DistinctFaces(), board.SetSize(), 0, 0};
    auto scanOf = [&base](const FoundSet& s) {
        SetScan scan = base;
        scan.turns = s.turns;
        scan.pathCells = s.pathCells;
        return scan;
    };
    // Narrowed to bomb sets only when at least one exists, so the pool is not empty and front()
    // below is valid.
    std::vector<const FoundSet*> pool;
    for (const FoundSet& s : sets)
        if (!bombWanted || !bombReachable || s.hasBomb) pool.push_back(&s);
    const FoundSet* chosen = pool.front();
    if (model_.picksEasiestSet) {
        // Comparing without the generator draws nothing from the bot's stream, however many sets
        // there are. The strict test keeps the earlier set on a tie, so FindSets' fixed order
        // decides.
        for (const FoundSet* s : pool)
            if (ThinkMs(model_, scanOf(*s)) < ThinkMs(model_, scanOf(*chosen))) chosen = s;
    } else {
        chosen = pool[static_cast<size_t>(rng_.Range(0, static_cast<int32_t>(pool.size())))];
    }
    const int32_t thinkMs = ThinkMs(model_, scanOf(*chosen), rng_);

    planVersion_ = boardVersion_;
    tapped_.clear();
    // A player who would think longer than hintAfterMs gives in at that moment: with a limit of
    // 8000 ms and 12000 ms of thinking, the hint is due 480 frames after thinking began.
    if (model_.hintAfterMs > 0 && thinkMs > model_.hintAfterMs && gd->currentPlayerData.hint() > 0) {
        step_ = Step::hint;
        nextTapFrame_ = std::max(frame_, thinkStart_ + Frames(model_.hintAfterMs));
    } else {
        step_ = Step::set;
        plan_ = chosen->tapOrder;
        // Time runs from thinkStart_, not from this call, so waiting for tiles to settle counts as
        // thinking. Thinking from frame 600 for 1500 ms ends at frame 690; if planning happens
        // only at 700, the tap is due at once.
        nextTapFrame_ = std::max(frame_, thinkStart_ + Frames(thinkMs));
    }
    return true;
}

void LevelBot::TapCell(int2 cell) {
    BoardController* board = CurrentBoard();
    if (!board) return;
    // The cell goes to a board-local point and then through the board's transform to the world, so
    // the tap follows the board wherever it is placed or scaled.
    headless_.TapWorld(board->transform().TransformPoint(board->GetLocalPostionByTilePos(cell)));
    ++result_.taps;
    lastTapFrame_ = frame_;
    log_.Write(frame_, "tap", {{"cell", Cell(cell)}});
}

void LevelBot::TapObject(GameObject* object, const std::string& name) {
    const Rect r = object->transform().LocalRect();
    // Aims at the middle of the rectangle, because the object's own origin need not lie there: x
    // -20 and width 100 give 30.
    headless_.TapWorld(object->transform().WorldMatrix().Apply({r.x + r.width / 2, r.y + r.height / 2, 0}));
    ++result_.taps;
    lastTapFrame_ = frame_;
    log_.Write(frame_, "tap", {{"button", name}});
}

// Needs run.model to be set, which Grade checks before its first task.
PlayResult PlayFreshLevel(const LevelRun& run, const std::string& assetPath, EventLog log) {
    HeadlessOptions options;
    options.seed = run.seed;
    options.assetPath = assetPath;
    Headless headless(options);
    // The value is static and outlives a game, so one process playing several runs has to put it
    // back each time.
    GameData::tileSizeFactor = 1200;  // the start-up value: every run starts as the app does
    std::error_code ec;
    // With an error code, exists returns false on a failure instead of throwing, and the run goes
    // on without opening archives.
    if (!assetPath.empty() && std::filesystem::exists(assetPath + "/sets/set1", ec))
        SceneAssets::Open(assetPath);
    RegisterScenes(headless.engine());
    headless.LoadScene("Game");
    headless.StepFrame(kFrame);
    // Done after the first frame, when the game data can be looked up, and before Play enters the
    // level, so the replacement is in place when the level opens.
    if (run.catalogue && GameData::instance) GameData::instance->catalogues.Of(run.mode) = *run.catalogue;
    LevelBot bot(headless, *run.model, run.seed, log);
    return bot.Play(run.mode, run.level);
}

}  // namespace tp::lab
