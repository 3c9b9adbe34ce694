// The turn loop: a released tap becomes a cell; the selection rules select, restart, refuse or complete a
// set, asking the path searches through the board's path adapters; a complete set shrinks away while its
// paths are drawn and a star flies from every path cell to the HUD (both in BoardEffects.cpp); after the last
// tiles the level is complete, the next level is saved and the panel opens.
#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "board/BoardController.h"
#include "board/GameTile.h"
#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/services/Services.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenShortcuts.h"
#include "screens/GameTutorial.h"
#include "screens/GameUI.h"

namespace tp {

namespace {

bool Contains(const std::vector<GameTile*>& list, const GameTile* tile) {
    return std::find(list.begin(), list.end(), tile) != list.end();
}

}  // namespace

// True only when both GameData and its gameTutorial exist, so a caller that got true may use
// gd->gameTutorial without testing it again.
bool BoardController::IsTutorialMode() {
    GameData* gd = GameData::instance;
    return gd && gd->gameTutorial && gd->gameTutorial->isTutorialMode;
}

// ---------------------------------------------------------------- reading a tap

void BoardController::Update() {
    GameData* gd = GameData::instance;
    if (!gd) return;
    Input& input = engine().input();
    // Acts on release, not on press. A tap that arrives while the state is not normal is dropped
    // rather than queued, so setting the state to pause is enough to block input.
    if (!input.GetMouseButtonUp(0) || gd->currentGameState != GameState::normal || gd->isEditorMode) return;
    const Vec2 pointer = input.mousePosition();
    const Camera* camera = engine().mainCamera();
    // Without a camera the raw pointer position is used as the world position.
    const Vec3 world =
        camera ? camera->ScreenToWorldPoint({pointer.x, pointer.y, 0}) : Vec3{pointer.x, pointer.y, 0};
    HandleTapAtWorld(world);
}

// Cells are centred on multiples of tileSize: with tileSize 100, a local x of 140 gives 1.4 and
// column 1, while 160 gives column 2. The result may lie outside the grid; TileAt turns such
// positions into null.
TilePos BoardController::GetTilePosByMouseLocalPos(Vec3 mouseLocalPos) const {
    if (tileSize <= 0) return {-1, -1};
    // Far-off points stay far off without overflowing the integer conversion.
    auto cell = [this](float v) {
        const float q = v / static_cast<float>(tileSize);
        // Written as a negated range test so that NaN, for which both comparisons are false, also
        // ends up as -1.
        if (!(q > -1.0e6f && q < 1.0e6f)) return -1;
        return RoundToInt(q);
    };
    return {cell(mouseLocalPos.x), cell(mouseLocalPos.y)};
}

// Tiles that are still shrinking stay in tileArr until OnTileRemoved, so isCleaning has to be
// tested as well as null.
int32_t BoardController::TilesNotBeingRemoved() const {
    int32_t count = 0;
    for (const GameTile* tile : tileArr) count += tile && !tile->isCleaning;
    return count;
}

// tileArr is stored row by row: with maxColumn 8, column 3 of row 2 is index 2 * 8 + 3 = 19. Null
// means either outside the grid or an empty cell.
GameTile* BoardController::TileAt(int32_t column, int32_t row) const {
    if (tileArr.empty() || column < 0 || column >= maxColumn || row < 0 || row >= maxRow) return nullptr;
    const size_t index =
        static_cast<size_t>(row) * static_cast<size_t>(maxColumn) + static_cast<size_t>(column);
    return index < tileArr.size() ? tileArr[index] : nullptr;
}

void BoardController::HandleTapAtWorld(Vec3 world) {
    const Vec3 local = transform().InverseTransformPoint(world);
    const TilePos pos = GetTilePosByMouseLocalPos(local);
    HandleTileTap(TileAt(pos.column, pos.row));
}

// Filters come first (tutorial, deselect, tile being removed), then the number of tiles already
// selected and the mode decide what the tap does. A null tile is a tap on nothing and leaves the
// selection as it is.
void BoardController::HandleTileTap(GameTile* tile) {
    GameData* gd = GameData::instance;
    if (tile && IsTutorialMode()) {
        auto* marker = tile->gameObject()->GetComponent<TutorialClickObj>();
        // During the tutorial only a tile carrying the marker reacts. The marker is used up and
        // the tutorial advances before the selection rules below run, whatever they decide.
        if (!marker) {
            tile = nullptr;
        } else {
            engine().Destroy(marker);
            gd->gameTutorial->GotoNext();
        }
    }
    if (!tile) return;
    // Tapping a selected tile takes it back. This must come before the face and path tests, which
    // would otherwise compare the tile with itself.
    if (Contains(selectList, tile)) {
        std::erase(selectList, tile);
        tile->IsSelected(false);
        return;
    }
    if (tile->isCleaning) return;

    const size_t n = selectList.size();
    if (n == 0) {
        Select(tile);
        FeedbackSelect();
        return;
    }
    GameTile* last = selectList.back();
    const bool sameFace = tile->tileType == last->tileType;
    // Another face restarts the selection from the tapped tile instead of refusing it. Comparing
    // with the last tile is enough for two selected link tiles, because the second was only
    // accepted with the same face as the first.
    if ((n == 1 || (n == 2 && IsLink())) && !sameFace) {
        ClearSelection();
        Select(tile);
        FeedbackSelect();
        return;
    }
    // The second link tile is tested before it is selected, so on failure Refuse shakes only the
    // first tile and the tapped one is just passed on for feedback.
    if (n == 1 && IsLink()) {
        if (LinkSecondTileTest(last, tile)) {
            Select(tile);
            FeedbackSelect();
        } else {
            Refuse(tile);
        }
        return;
    }
    if (n == 1) {
        // No Select call here: ClassicPairTest appends the tapped tile itself when a path exists,
        // and RemoveClassicPair relies on both tiles being in selectList.
        if (ClassicPairTest(last, tile)) {
            RemoveClassicPair();
            FeedbackClear();
        } else {
            Refuse(tile);
        }
        return;
    }
    if (n == 2 && IsLink()) {
        // Selected before the test, since LinkThreeTileTest reads all three tiles from selectList.
        // If it fails, Refuse therefore shakes and clears all three.
        Select(tile);
        if (LinkThreeTileTest()) {
            RemoveLinkSet();
            FeedbackClear();
        } else {
            Refuse(tile);
        }
        return;
    }
    // Reached only when more tiles are selected than the cases above handle, such as two outside
    // link mode; the selection is dropped.
    Refuse(tile);
}

// ---------------------------------------------------------------- selection

void BoardController::Select(GameTile* tile) {
    selectList.push_back(tile);
    tile->IsSelected(true);
}

void BoardController::ClearSelection() {
    for (GameTile* tile : selectList) tile->IsSelected(false);
    selectList.clear();
}

void BoardController::Refuse(GameTile* tapped) {
    for (GameTile* tile : selectList) {
        ShakeTheObj(tile->gameObject());
        tile->IsSelected(false);
    }
    selectList.clear();
    pathSetScratch_.clear();
    FeedbackRefuse(tapped);
}

// ---------------------------------------------------------------- path tests

BoardPathView BoardController::PathView() {
    // The view copies nothing: its lambda reads tileArr through this at each lookup, so it
    // reflects the current board and must not outlive the controller. Empty cells and indexes out
    // of range give a default PathCell.
    return BoardPathView{{maxColumn, maxRow}, [this](int32_t index) {
                             const GameTile* tile = index >= 0 && static_cast<size_t>(index) < tileArr.size()
                                                        ? tileArr[index]
                                                        : nullptr;
                             if (!tile) return PathCell{};
                             return PathCell{true, tile->tileType, tile->isCleaning, tile->IsSelected()};
                         }};
}

// An empty result means no connection, or a null tile. The finder is created on first use and then
// kept for later searches.
std::vector<int2> BoardController::CheckIsTwoTileConectable(const GameTile* gameTile1,
                                                            const GameTile* gametile2) {
    if (!gameTile1 || !gametile2) return {};
    if (!pathFinding) pathFinding = std::make_unique<PathFinding>();
    return tp::CheckIsTwoTileConectable(PathView(), *pathFinding, {gameTile1->column, gameTile1->row},
                                        {gametile2->column, gametile2->row});
}

bool BoardController::LinkSecondTileTest(GameTile* first, GameTile* tapped) {
    if (!pathFinding) pathFinding = std::make_unique<PathFinding>();
    // Obstacles: other faces, and tiles of the first's face that the first cannot reach.
    unwalkableScratch_.clear();
    for (GameTile* tile : tileArr) {
        if (!tile || tile->IsSelected() || tile->isCleaning) continue;
        // The face is compared first, so the path search runs only for tiles of the same face.
        // Those that the first tile can reach are left out of the list, which lets the path run
        // through them.
        if (tile->tileType != first->tileType || CheckIsTwoTileConectable(first, tile).empty())
            unwalkableScratch_.push_back({tile->column, tile->row});
    }
    // Success is read from whether this list has points after the search, so it must start empty.
    pathScratch_.clear();
    pathFinding->FindPath({first->column, first->row}, {tapped->column, tapped->row}, pathScratch_,
                          unwalkableScratch_, {maxColumn, maxRow});
    const bool joined = !pathScratch_.empty();
    pathScratch_.clear();
    unwalkableScratch_.clear();
    return joined;
}

// All three pairs must be connected, not just a chain of two. On success pathSetScratch_ keeps the
// two paths that RemoveLinkSet will draw; on failure it is left empty.
bool BoardController::LinkThreeTileTest() {
    pathSetScratch_.clear();
    if (selectList.size() != 3) return false;
    GameTile* s0 = selectList[0];
    GameTile* s1 = selectList[1];
    GameTile* s2 = selectList[2];
    pathSetScratch_.push_back(CheckIsTwoTileConectable(s0, s1));
    pathSetScratch_.push_back(CheckIsTwoTileConectable(s0, s2));
    // If the first tile reaches neither of the others the set has already failed, which saves the
    // third search.
    if (pathSetScratch_[0].empty() && pathSetScratch_[1].empty()) {
        pathSetScratch_.clear();
        return false;
    }
    pathSetScratch_.push_back(CheckIsTwoTileConectable(s1, s2));
    for (const auto& path : pathSetScratch_) {
        if (path.empty()) {
            pathSetScratch_.clear();
            return false;
        }
    }
    // Three compare-exchanges by point count; the longest ends last and is not drawn.
    auto order = [this](size_t a, size_t b) {
        if (pathSetScratch_[a].size() > pathSetScratch_[b].size())
            std::swap(pathSetScratch_[a], pathSetScratch_[b]);
    };
    // Sorts the three paths by length. Sizes 7, 3, 5 become 3, 7, 5 after the first step, stay so
    // after the second, and end as 3, 5, 7; the 7 is then dropped. Any two of the three pairs
    // still link all the tiles.
    order(0, 1);
    order(0, 2);
    order(1, 2);
    pathSetScratch_.pop_back();
    return true;
}

// On success this has two side effects the caller needs: the tapped tile is appended to selectList
// and the route stays in pathScratch_ for drawing. On failure selectList is unchanged and
// pathScratch_ is empty.
bool BoardController::ClassicPairTest(GameTile* first, GameTile* tapped) {
    if (!pathFindingC) pathFindingC = std::make_unique<PathFindingClassic>();
    unwalkableScratch_.clear();
    // The first tile is selected and so left out, but the tapped tile is not selected yet and is
    // passed to the finder as an obstacle as well as the target.
    for (GameTile* tile : tileArr)
        if (tile && !tile->IsSelected() && !tile->isCleaning)
            unwalkableScratch_.push_back({tile->column, tile->row});
    pathScratch_.clear();
    const bool joined = pathFindingC->FindPath({first->column, first->row}, {tapped->column, tapped->row},
                                               pathScratch_, unwalkableScratch_, {maxColumn, maxRow});
    unwalkableScratch_.clear();
    if (joined)
        selectList.push_back(tapped);
    else
        pathScratch_.clear();
    return joined;
}

// ---------------------------------------------------------------- removal

void BoardController::RemoveLinkSet() {
    GameData* gd = GameData::instance;
    if (!IsTutorialMode()) {
        StopHintCountDown();
        StartHintCountDown();
    }
    if (currentLevelMoveIndex != 0) PauseForWhile(MOVE_PAUSE_TIME);
    // Counted before StartTileRemoval is called, so the set being removed is still included: with
    // a set size of 3 and three tiles left, 3 <= 3 marks the last set. Play then stops at once
    // instead of when the shrinking ends.
    if (gd && TilesNotBeingRemoved() <= SetSize()) {
        gd->currentGameState = GameState::pause;
        timeCountDownHandle.Stop();  // the music plays on until the completion
    }
    // Shared by the shrink callbacks of the whole set, which run after this function has returned.
    // For three tiles it goes 3, 2, 1, 0, and the callback that reaches 0 reports the last tile.
    auto remaining = std::make_shared<int32_t>(static_cast<int32_t>(selectList.size()));
    for (GameTile* tile : selectList) StartTileRemoval(tile, remaining);
    // Must run before the clear below, which empties the paths it draws.
    DrawLinkPaths(pathSetScratch_);
    selectList.clear();
    pathSetScratch_.clear();
}

void BoardController::RemoveClassicPair() {
    GameData* gd = GameData::instance;
    // The pair test has appended the tapped tile already.
    if (currentLevelMoveIndex != 0) PauseForWhile(MOVE_PAUSE_TIME);
    if (gd && TilesNotBeingRemoved() <= SetSize()) {
        gd->currentGameState = GameState::pause;
        timeCountDownHandle.Stop();
    }
    auto remaining = std::make_shared<int32_t>(static_cast<int32_t>(selectList.size()));
    for (GameTile* tile : selectList) StartTileRemoval(tile, remaining);
    // Blocks taps even when currentLevelMoveIndex is 0 and no short pause was started.
    // ClassicSettle returns the state to normal after the delay if tiles remain.
    if (gd) gd->currentGameState = GameState::pause;
    Ref<BoardController> self = RefTo(this);
    Helper::DW(CLASSIC_SETTLE_DELAY, [self] {
        if (BoardController* b = self.get()) b->ClassicSettle();
    });
    // The first tapped tile is where the search began, so its cell is passed along with the path.
    // It must be read before selectList is cleared.
    const GameTile* first = selectList.front();
    DrawClassicPath(pathScratch_, {first->column, first->row});
    if (!IsTutorialMode()) {
        StopHintCountDown();
        StartHintCountDown();
    }
    selectList.clear();
}

void BoardController::StartTileRemoval(GameTile* tile, std::shared_ptr<int32_t> remaining) {
    GameData* gd = GameData::instance;
    tile->IsSelected(false);
    tile->PlayClearEffect();
    tile->StopBombCountDown();
    // A removed bomb tile leaves the bomb list and count at once, while its replacement is only
    // attempted after BOMB_REFILL_DELAY, if the board still exists then.
    if (Contains(bombTileList, tile)) {
        std::erase(bombTileList, tile);
        if (gd) gd->currentBombCnt -= 1;
        Ref<BoardController> self = RefTo(this);
        Helper::DW(BOMB_REFILL_DELAY, [self] {
            if (BoardController* b = self.get()) b->AddBombWork();
        });
    }
    Transform& t = tile->transform();
    // Has to come before DOScale: run after it, this would also kill the shrink, and OnTileRemoved
    // would not be called.
    TweenManager::Current().KillTarget(&t);  // a pop-in still running
    Ref<BoardController> self = RefTo(this);
    Ref<GameTile> removed = tile->RefTo(tile);
    // The callback holds Refs rather than raw pointers because the board or the tile may be
    // destroyed before the shrink ends.
    DOScale(t, Vec3{0, 0, 0}, SHRINK_TIME).SetEase(Ease::InBack).OnComplete([self, removed, remaining] {
        BoardController* b = self.get();
        GameTile* gone = removed.get();
        if (!b || !gone) return;
        *remaining -= 1;
        b->OnTileRemoved(gone, *remaining == 0);
    });
}

// Runs once a tile has finished shrinking. Every list that may still point to the tile is cleaned
// before its object is destroyed, so no later loop over them meets a dead pointer.
void BoardController::OnTileRemoved(GameTile* tile, bool isLastOfSet) {
    GameData* gd = GameData::instance;
    if (!gd) return;
    gd->currentTileTotalCnt -= 1;
    if (maxColumn > 0) {
        // The slot is emptied only if it still holds this tile; another tile standing in that cell
        // is left alone.
        const int32_t index = CalculateIndex(tile->column, tile->row, maxColumn);
        if (index >= 0 && static_cast<size_t>(index) < tileArr.size() && tileArr[index] == tile)
            tileArr[index] = nullptr;
    }
    std::erase(matchableTileList, tile);
    std::erase(selectList, tile);
    TweenManager::Current().KillTarget(&tile->transform());
    engine().Destroy(tile->gameObject());

    // Link mode acts once per set, on its last tile. Classic mode only looks for the end of the
    // level here, since ClassicSettle handles everything else on its own timer.
    if (IsLink()) {
        if (!isLastOfSet) return;
        if (gd->currentTileTotalCnt > 0)
            LinkAfterRemoval();
        else
            LevelCompleted();
    } else if (gd->currentTileTotalCnt <= 0) {
        LevelCompleted();
    }
}

// ---------------------------------------------------------------- after a removal

void BoardController::RunMatchableCheck() {
    if (!isActiveAndEnabled() || tileArr.empty()) return;  // the level was left meanwhile
    if (IsLevelFinished()) return;  // a check queued by an earlier set, come after the last one
    matchableTileList.clear();
    CheckMatchableAndShuffleTile(true);
}

// The handle is not kept, so a queued check cannot be cancelled and several may be pending.
// RunMatchableCheck therefore has to test for itself whether it still applies.
void BoardController::ScheduleMatchableCheck(float delay) {
    Ref<BoardController> self = RefTo(this);
    Helper::DW(delay, [self] {
        if (BoardController* b = self.get()) b->RunMatchableCheck();
    });
}

void BoardController::MoveThenCheck() {
    const float d = MoveTile();
    // A positive result is the time the move takes, so input stays paused until the move and the
    // check delay are over. With no move there is no extra pause.
    if (d > 0) {
        PauseForWhile(d + CHECK_DELAY);
        ScheduleMatchableCheck(d + CHECK_DELAY);
    } else {
        ScheduleMatchableCheck(CHECK_DELAY);
    }
}

void BoardController::LinkAfterRemoval() {
    GameData* gd = GameData::instance;
    if (currentLevelMoveIndex != 0 && gd) {
        const float r = Random::Range(0.0f, 1.0f);
        // With tileMoveChance at 0.25, about one removal in four moves tiles, and only from
        // LINK_FIRST_MOVING_LEVEL on. Otherwise the tiles stay put and only the check is
        // scheduled.
        if (r < gd->tileMoveChance && gd->currentLvIndex >= LINK_FIRST_MOVING_LEVEL) {
            MoveThenCheck();
            return;
        }
    }
    ScheduleMatchableCheck(CHECK_DELAY);
}

void BoardController::ClassicSettle() {
    GameData* gd = GameData::instance;
    if (!gd) return;
    if (gd->currentTileTotalCnt <= 0) return;  // the level is over: it takes no more taps
    // Set before MoveThenCheck, which may pause again for the move; the other way round, this line
    // would undo that pause. Unlike link mode, no chance is rolled here.
    gd->currentGameState = GameState::normal;
    if (currentLevelMoveIndex != 0)
        MoveThenCheck();
    else
        ScheduleMatchableCheck(CHECK_DELAY);
}

// ---------------------------------------------------------------- completion

void BoardController::LevelCompleted() {
    GameData* gd = GameData::instance;
    if (!gd) return;
    // A finished level runs no more: no taps, no clock, no hint countdown, no short pause ending in play.
    gd->currentGameState = GameState::pause;
    pauseEndHandle.Stop();
    StopTimeCountDown();
    StopHintCountDown();
    gd->PauseBGM();
    if (Services* services = engine().services(); services && services->engineAnalytics) {
        EngineAnalytics* analytics = services->engineAnalytics.get();
        const std::string name =
            std::string(LevelTypeName(currentLevelType)) + ":" + std::to_string(currentLevelMoveIndex);
        // Remaining time plus stars held, less the level's currentLvCareTime: 40 + 10 - 15 gives
        // 35.
        const int32_t stars = gd->currentLevelTime + gd->currentLevelStar - gd->currentLvCareTime;
        const int32_t levelIndex = gd->currentLvIndex;
        const int32_t seconds = levelCompleteTimer;
        const bool revived = gd->isCurrentLvRevive;
        // The lambda captures these locals by reference, so it has to run before this function
        // returns.
        engine().Guard("level analytics", [&] {
            analytics->LevelComplete(levelIndex);
            analytics->CustomEvent(name, nlohmann::ordered_json{{"time", seconds}});
            // The time is sent for every completion, the star value only when the level was
            // finished without a revive.
            if (!revived) analytics->CustomEvent(name, nlohmann::ordered_json{{"stars", stars}});
        });
    }
    Ref<BoardController> self = RefTo(this);
    // Progress is saved even if the board has gone by the time the delay ends, since that part
    // needs only GameData. Only the panel depends on the board.
    Helper::DW(COMPLETION_DELAY, [self] {
        GameData* data = GameData::instance;
        if (!data) return;
        Helper::CurrentSaveLv(PlayerData::NextLevel(data->currentLvIndex));
        data->SavePlayerData();
        if (BoardController* b = self.get()) b->ShowLevelCompletePanel();
    });
}

}  // namespace tp
