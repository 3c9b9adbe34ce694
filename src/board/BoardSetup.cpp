// Entering a level: the level's values, the time budget, the deal with its pop-in, the start of play by
// level (tutorials on the first four), re-dealing in place and clearing the board.
#include <algorithm>
#include <limits>
#include <string>

#include "board/BoardController.h"
#include "board/BoardFit.h"
#include "board/BoardOperations.h"
#include "board/GameTile.h"
#include "board/Props.h"
#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/render/Renderers.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenShortcuts.h"
#include "popups/StarDisplay.h"
#include "screens/GameTexts.h"
#include "screens/GameTutorial.h"
#include "screens/GameUI.h"

namespace tp {

// Makes the board's operations callable by name, so that a deferred request can find them. The
// prop buttons take both name and handler from the Props table; the other operations are bound one
// by one below, under the BoardOp names that callers use.
BoardController::BoardController(GameMode boardMode) : mode(boardMode) {
    // Each handler captures the table entry by reference and runs long after this loop, so the
    // entries of Props() must outlive the board.
    for (const Prop& prop : Props())
        RegisterOperation(prop.operation, [this, &prop] { (this->*prop.click)(); });
    RegisterOperation(BoardOp::PauseBtnClick, [this] { PauseBtnClick(); });
    RegisterOperation(BoardOp::TimeBtnClick, [this] { TimeBtnClick(); });
    RegisterOperation(BoardOp::LevelEditorBtnClick, [this] { LevelEditorBtnClick(); });
    RegisterOperation(BoardOp::StartTimeCountDown, [this] { StartTimeCountDown(); });
    RegisterOperation(BoardOp::StartHintCountDown, [this] { StartHintCountDown(); });
    RegisterOperation(BoardOp::ResumeBomb, [this] { ResumeBomb(); });
    RegisterOperation(BoardOp::ReSetupTile, [this] { ReSetupTile(); });
    RegisterOperation(BoardOp::BombExploded, [this] { BombExploded(); });
    RegisterOperation(BoardOp::LoadLevelData, [this] { LoadLevelData(); });
}

// ---------------------------------------------------------------- tables

int2 BoardController::LinkGridSize(LevelType levelType) {
    // Sizes are {columns, rows} and include a border ring that is never dealt. {7, 8} leaves 5 x 6
    // = 30 cells for tiles and {9, 11} leaves 7 x 9 = 63. Each size here has an interior divisible
    // by three, which SetupTile needs to fill the board with whole Link sets.
    switch (levelType) {
        case LevelType::LevelType1:
            return {7, 8};
        case LevelType::LevelType2:
        case LevelType::LevelType3:
            return {8, 8};
        case LevelType::LevelType4:
        case LevelType::LevelType5:
            return {8, 9};
        case LevelType::LevelType6:
        case LevelType::LevelType7:
            return {8, 10};
        case LevelType::LevelType8:
        case LevelType::LevelType9:
            return {9, 11};
    }
    // A level type outside the enum gets the largest grid, and LinkBaseTime falls back to the
    // matching time.
    return {9, 11};
}

// Seconds for a Link level before CareTime is added. Every movement value other than Movement::no
// gets the longer time, including a value that names no movement.
int32_t BoardController::LinkBaseTime(LevelType levelType, int32_t movement) {
    const bool still = movement == static_cast<int32_t>(Movement::no);
    switch (levelType) {
        case LevelType::LevelType1:
            return still ? 58 : 68;
        case LevelType::LevelType2:
        case LevelType::LevelType3:
            return still ? 88 : 105;
        case LevelType::LevelType4:
        case LevelType::LevelType5:
            return still ? 100 : 110;
        case LevelType::LevelType6:
        case LevelType::LevelType7:
            return still ? 110 : 130;
        case LevelType::LevelType8:
        case LevelType::LevelType9:
            return still ? 125 : 155;
    }
    return still ? 125 : 155;
}

int32_t BoardController::CareTime(GameMode boardMode, int32_t levelIndex) {
    if (levelIndex > 100) return 0;
    const float factor = boardMode == GameMode::Link ? 30.0f : 100.0f;
    const float share = static_cast<float>(100 - levelIndex) / 100.0f;
    const float extra = share * factor;
    return std::max(0, RoundToInt(extra));
}

// Cell (0, 0) sits at the board's origin and each step is one tileSize. The result holds only for
// the current deal, because SetupTile recomputes tileSize; the deal and MoveTile both place tiles
// through it.
Vec3 BoardController::GetLocalPostionByTilePos(int2 tilePos) const {
    return {static_cast<float>(tilePos.x * tileSize), static_cast<float>(tilePos.y * tileSize), 0};
}

// ---------------------------------------------------------------- activation

void BoardController::Start() {
    // Classic's OnEnable waits for this flag before it enters the level.
    isInitialed = true;
}

// Runs each time the board is shown. It fetches the HUD and its prop buttons once, then enters the
// level: Link at once, Classic as soon as Start has run.
void BoardController::OnEnable() {
    GameData* gd = GameData::instance;
    if (!gameUI && gd) gameUI = gd->gameUI;
    if (usePropNeedDisableBtns.empty() && gameUI) {
        // The prop buttons live in the HUD, which is built after the boards.
        for (const Prop& prop : Props())
            if (GameObject* o = gameUI->*prop.button)
                if (Button* b = o->GetComponent<Button>()) usePropNeedDisableBtns.push_back(b);
    }
    if (IsLink()) {
        EnterLevel();
        return;
    }
    // Classic enters once it has had its first Start.
    const int32_t generation = activationGeneration_;
    Ref<BoardController> self = RefTo(this);
    // The wait also ends when the board is gone, so that it cannot go on forever; the action then
    // finds no board and does nothing. The generation check drops an entry that belongs to an
    // earlier activation.
    enterLevelHandle =
        Helper::DE([self] { return !self || self->isInitialed; },
                   [self, generation] {
                       BoardController* b = self.get();
                       if (b && b->activationGeneration_ == generation && b->isActiveAndEnabled())
                           b->EnterLevel();
                   });
}

// Raising the generation turns every delayed deal still pending into a no-op, since each compares
// the number it captured with the current one. Without it, leaving and re-entering within
// DEAL_DELAY would deal twice.
void BoardController::OnDisable() {
    ++activationGeneration_;
    enterLevelHandle.Stop();
    ClearTileSet();
}

// Prepares the level now and deals after DEAL_DELAY. The order matters: the level index comes
// first, then LoadLevelData, because SetUpData computes the time from the level type, movement and
// grid that it stores.
void BoardController::EnterLevel() {
    GameData* gd = GameData::instance;
    if (!gd) return;
    if (IsLink())
        pathFinding = std::make_unique<PathFinding>();
    else
        pathFindingC = std::make_unique<PathFindingClassic>();
    gd->currentLvIndex = Helper::CurrentSaveLv();
    LoadLevelData();
    if (IsLink()) {
        if (gameUI) gameUI->RefreshForBanner();
        SetUpData();
    } else {
        SetUpData();
        if (gameUI) gameUI->RefreshForBanner();
    }
    WriteChosenSet();
    const int32_t generation = activationGeneration_;
    Ref<BoardController> self = RefTo(this);
    // The board may have been hidden or destroyed by the time this runs, so it holds a Ref and the
    // generation instead of relying on `this`. Bombs come after the deal because they need tiles.
    Helper::DW(DEAL_DELAY, [self, generation] {
        BoardController* b = self.get();
        if (!b || b->activationGeneration_ != generation) return;  // left the level meanwhile
        b->SetupTile();
        b->AddBombWork();
    });
}

// Saves the level's own tile set as the player's current one for this mode, replacing what an
// earlier switch stored. SwitchSet reads this value to know which set to leave out of its pool.
void BoardController::WriteChosenSet() {
    GameData* gd = GameData::instance;
    if (!gd) return;
    PlayerData record = Helper::PD();
    if (IsLink())
        record.choiseSet = gd->currentLevelUnitData.assetType;
    else
        record.choiseSetClassc = gd->currentLevelUnitData.assetType;
    Helper::PD(record);
}

// ---------------------------------------------------------------- level data

void BoardController::LoadLevelData() {
    // Copies the level's values into the board and the game data without touching any tile.
    // Classic gets its grid here, while Link stores only the level type and SetUpData looks the
    // grid up.
    GameData* gd = GameData::instance;
    if (!gd) return;
    const LevelUnitData level = gd->GetCurrentLevelUnitData();
    currentLevelMoveIndex = level.movement();
    gd->currentSet = level.assetType;
    gd->currentBombCnt = level.bombCnt();
    const TileSet* set = gd->GetCurrentTileSetSpArr();
    if (gd->currentLvIndex < std::numeric_limits<int32_t>::max())   // the last level number has no next
        gd->PrefetchTileSet(gd->gameMode, gd->currentLvIndex + 1);  // ready when the player goes on
    const int32_t faceCount = set ? static_cast<int32_t>(set->tileSpArr.size()) : 0;
    if (IsLink()) {
        currentLevelType = level.levelType;
        // In Link maxTileType is the highest face that may be dealt, so it is capped at the last
        // picture of the set: with 20 faces, a level asking for 25 gets 19.
        maxTileType = level.maxAssetType() < faceCount ? level.maxAssetType() : faceCount - 1;
    } else {
        maxTileType = level.maxAssetType();
        // In Classic maxTileType is an exclusive limit, and a level that asks for too many faces
        // gets a random limit below the face count rather than the highest one.
        if (maxTileType >= faceCount) maxTileType = Random::Range(0, faceCount);
        maxColumn = level.column();
        maxRow = level.row();
    }
}

// Resets the star and revive state and works out the times. It must follow LoadLevelData, whose
// level type, movement and grid it reads.
void BoardController::SetUpData() {
    GameData* gd = GameData::instance;
    if (!gd) return;
    gd->isCurrentLvRevive = false;
    gd->currentLevelStar = 0;
    if (gameUI && gameUI->starDisplay) gameUI->starDisplay->UpdateStar();
    if (gameUI && gameUI->levelTx)
        gameUI->levelTx->text = GameTexts::Term("LEVEL_SHORT") + std::to_string(gd->currentLvIndex);
    StopTimeCountDown();
    int32_t baseTime = 0;
    if (IsLink()) {
        gd->tileMoveChance = 0.2f;
        const int2 grid = LinkGridSize(currentLevelType);
        maxColumn = grid.x;
        maxRow = grid.y;
        baseTime = LinkBaseTime(currentLevelType, currentLevelMoveIndex);
        // The board width that SetupTile divides by the column count to get the tile size.
        GameData::tileSizeFactor = 1250;
    } else {
        // Classic allows 1.6 seconds per cell, border included: a 10 x 12 grid has 120 cells and
        // gets 192 seconds.
        const float cells = static_cast<float>(maxColumn * maxRow);
        const float budget = cells * 1.6f;
        baseTime = RoundToInt(budget);
    }
    gd->currentLvCareTime = CareTime(mode, gd->currentLvIndex);
    // For example, a Link level 1 of LevelType1 without movement has 58 + 30 = 88 seconds, and its
    // bomb time is 70 percent of that, 61.6 rounded to 62.
    gd->currentLevelMaxTime = baseTime + gd->currentLvCareTime;
    gd->currentLevelTime = gd->currentLevelMaxTime;
    const float bombTime = static_cast<float>(gd->currentLevelMaxTime) * 0.7f;
    gd->currentLvBombTime = RoundToInt(bombTime);
    if (gameUI && gameUI->timeTx) gameUI->timeTx->text = "--:--";
}

// ---------------------------------------------------------------- the deal

void BoardController::SetBoardRect() {
    // Cell positions run from 0 to (maxColumn - 1) * tileSize, so the rect spans that distance and
    // is shifted back by half to centre the grid. Nine columns of 138 give a width of 1104 and an
    // x of -552.
    const float width = static_cast<float>(tileSize * (maxColumn - 1));
    const float height = static_cast<float>(tileSize * (maxRow - 1));
    transform().pivot = {0, 0};
    transform().size = {width, height};
    transform().localPosition = {-width / 2, -height / 2, 0};
    if (gameUI)
        gameUI->FitBoardArea();  // the board area shrinks when this grid would not fit between the bars
}

// Fills a bag with whole sets of faces, then draws one at random for each interior cell. It
// expects a cleared board: the old tile pointers are overwritten without being destroyed, and the
// tile count is added to, not reset.
void BoardController::SetupTile() {
    GameData* gd = GameData::instance;
    if (!gd) return;
    levelCompleteTimer = 0;
    if (maxColumn < 1 || maxRow < 1) {
        // A level record without a usable grid: nothing to deal.
        gd->ReportError("level " + std::to_string(gd->currentLvIndex) + " has no usable grid (" +
                        std::to_string(maxColumn) + " x " + std::to_string(maxRow) + ")");
        // Keeps the division by maxColumn and the array size below valid. The interior is then
        // zero, so nothing is dealt.
        maxColumn = std::max(maxColumn, 1);
        maxRow = std::max(maxRow, 1);
    }
    // Integer division: 1250 / 9 gives 138. This must come before SetBoardRect and the placing of
    // tiles, which both use tileSize.
    tileSize = (IsLink() ? GameData::tileSizeFactor : CLASSIC_TILE_SIZE_FACTOR) / maxColumn;
    SetBoardRect();

    // The faces to deal: Link in threes, Classic in pairs, starting from face 1.
    const int32_t interior = std::max(0, maxColumn - 2) * std::max(0, maxRow - 2);
    std::vector<int32_t> faces;
    faces.reserve(static_cast<size_t>(interior));
    int32_t f = 0;
    if (IsLink()) {
        if (interior > 2) {
            for (int32_t pass = 0; pass < interior / 3; ++pass) {
                // f advances before it is used, and maxTileType itself is dealt. With maxTileType
                // 3 the sets are 1, 2, 3, 0, 1 and so on.
                f = f + 1 > maxTileType ? 0 : f + 1;
                faces.insert(faces.end(), 3, f);
            }
        }
    } else if (interior > 1) {
        for (int32_t pass = 0; pass < interior / 2; ++pass) {
            // Here maxTileType is not dealt: with 3 the pairs are 1, 2, 0, 1 and so on.
            f = f + 1 >= maxTileType ? 0 : f + 1;
            faces.insert(faces.end(), 2, f);
        }
    }
    if (static_cast<int32_t>(faces.size()) < interior)
        gd->ReportError("level " + std::to_string(gd->currentLvIndex) + ": " + std::to_string(interior) +
                        " cells cannot be filled by whole sets; the last cells stay empty");

    // Null means an empty cell, which the slide and the clearing code skip. The border ring stays
    // null for the whole level.
    tileArr.assign(static_cast<size_t>((maxColumn + 1) * (maxRow + 1)), nullptr);
    const float fullScale = static_cast<float>(tileSize) / TILE_TEMPLATE_SIZE;
    for (int32_t c = 1; c <= maxColumn - 2; ++c) {
        for (int32_t r = 1; r <= maxRow - 2; ++r) {
            // Cells are filled column by column, so when the bag runs out the empty ones are the
            // high rows of the last interior column.
            if (faces.empty()) break;
            GameObject* object = engine().Instantiate(tilePrefab, gameObject());
            GameTile* tile = object ? object->GetComponent<GameTile>() : nullptr;
            if (!tile) {
                if (object) engine().Destroy(object);
                continue;
            }
            gd->currentTileTotalCnt += 1;
            object->transform().localPosition = GetLocalPostionByTilePos({c, r});
            const int32_t k = Random::Range(0, static_cast<int32_t>(faces.size()));
            const int32_t face = faces[static_cast<size_t>(k)];
            // Each face leaves the bag as it is drawn. Picking a random face per cell instead
            // could leave a face whose count does not divide into whole sets.
            faces.erase(faces.begin() + k);
            tile->column = c;
            tile->row = r;
            tile->tileIndex = CalculateIndex(c, r, maxColumn);
            tile->SetDrawOrder(tile->tileIndex);
            tileArr[static_cast<size_t>(tile->tileIndex)] = tile;
            tile->SetTileType(face);
            tile->UpdateTileSprite();
            // The full scale is stored on the tile because the pop-in reads it later; the object
            // itself starts at zero and stays invisible until its delay is over.
            tile->tileOriginScale = {fullScale, fullScale, 1};
            object->transform().localScale = {0, 0, 0};
            const float delay = Random::Range(0.0f, DEAL_POP_SPREAD);
            // The board can be cleared before the delay ends, so the callback holds a Ref and
            // skips a tile that is gone.
            Ref<GameTile> popIn = tile->RefTo(tile);
            Helper::DW(delay, [popIn] {
                if (GameTile* t = popIn.get()) DOScale(t->transform(), t->tileOriginScale, 0.2f);
            });
        }
    }

    CheckMatchableAndShuffleTile(false);
    // Set before the start of play, since SwitchSetBtnClick ignores presses in any other state.
    gd->currentGameState = GameState::normal;
    // The editor gets the dealt tiles but no tutorial, clock or auto-hint.
    if (gd->isEditorMode) return;
    StartPlayByLevel();
}

// ---------------------------------------------------------------- start of play

void BoardController::StartOfPlay() {
    // Common end of the tutorials: removes the cover and caption, ends tutorial mode and starts
    // both countdowns afresh.
    GameData* gd = GameData::instance;
    if (GameTutorial* tutorial = gd ? gd->gameTutorial : nullptr) {
        if (tutorial->blackConvert && tutorial->blackConvert->gameObject())
            tutorial->blackConvert->gameObject()->SetActive(false);
        tutorial->isTutorialMode = false;
        tutorial->HideRuleCaption();
    }
    StopTimeCountDown();
    StartTimeCountDown();
    StopHintCountDown();
    StartHintCountDown();
}

// Lets the player click only through the set the board currently offers; finishAct is handed to
// the tutorial as its finishing action.
void BoardController::GameStartTutorial(std::function<void()> finishAct) {
    GameData* gd = GameData::instance;
    GameTutorial* tutorial = gd ? gd->gameTutorial : nullptr;
    if (!tutorial) return;
    tutorial->needClickObjs.clear();
    for (GameTile* tile : GetMatchableTileList())
        if (tile) tutorial->needClickObjs.push_back(tile->gameObject());
    tutorial->StartTutorilalObj(std::move(finishAct), false, true, 0);
}

// Chains the guided matches through callbacks: each round's finish schedules the next with one
// fewer, and the last calls StartOfPlay. With 3 the rounds run as 3, 2, 1; a value below 1 still
// gives one round.
void BoardController::RunGuidedMatches(int32_t remaining) {
    Ref<BoardController> self = RefTo(this);
    std::function<void()> finish;
    if (remaining <= 1) {
        finish = [self] {
            if (BoardController* b = self.get()) b->StartOfPlay();
        };
    } else {
        finish = [self, remaining] {
            GameData* gd = GameData::instance;
            // Holds tutorial mode on through the gap between two rounds; StartOfPlay clears it
            // after the last.
            if (gd && gd->gameTutorial) gd->gameTutorial->isTutorialMode = true;
            // Each round looks up its matchable set anew, because the match just made has changed
            // the board.
            Helper::DW(GUIDED_MATCH_GAP, [self, remaining] {
                if (BoardController* b = self.get()) b->RunGuidedMatches(remaining - 1);
            });
        };
    }
    GameStartTutorial(std::move(finish));
}

// Chooses how play begins. In the tutorial branches the countdowns wait for the finishing action,
// so the player loses no time while being taught. The button tutorials are skipped once the record
// says that button has been clicked.
void BoardController::StartPlayByLevel() {
    GameData* gd = GameData::instance;
    if (!gd) return;
    GameTutorial* tutorial = gd->gameTutorial;
    const PlayerData& record = gd->currentPlayerData;
    const int32_t level = gd->currentLvIndex;
    Ref<BoardController> self = RefTo(this);
    auto startOfPlay = [self] {
        if (BoardController* b = self.get()) b->StartOfPlay();
    };
    // Capturing by reference works because this helper is called only inside this function. The
    // finish actions run later, so they capture the Ref by value.
    auto buttonTutorial = [&](GameObject* button, bool isCloseCover, std::function<void()> finish) {
        gd->StartBGM();
        if (!tutorial) return;
        tutorial->needClickObjs.clear();
        if (button) tutorial->needClickObjs.push_back(button);
        tutorial->StartTutorilalObj(std::move(finish), true, isCloseCover, 180);
    };

    if (level == GUIDED_TUTORIAL_LEVEL) {
        gd->StartBGM();
        // The guided matches show how; the caption says why, in the player's language.
        if (tutorial) tutorial->ShowRuleCaption(GameTexts::Term(IsLink() ? "RULE_LINK" : "RULE_CLASSIC"));
        RunGuidedMatches(IsLink() ? LINK_GUIDED_MATCHES : CLASSIC_GUIDED_MATCHES);
    } else if (level == HINT_TUTORIAL_LEVEL && !(IsLink() ? record.isClickHint : record.isClickHintClassic)) {
        // Point at the hint button, then show the tiles a hint would show.
        buttonTutorial(gameUI ? gameUI->hintBtnObj : nullptr, false, [self] {
            // This runs after the button was clicked, so the board and game data are looked up
            // again and the set is the one available at that moment.
            BoardController* b = self.get();
            GameData* data = GameData::instance;
            if (!b || !data) return;
            std::vector<GameObject*> tiles;
            for (GameTile* tile : b->GetMatchableTileList()) {
                if (!tile) continue;
                tile->gameObject()->AddComponent<TutorialClickObj>();
                tiles.push_back(tile->gameObject());
            }
            if (data->gameTutorial) data->gameTutorial->HighLighObjects(tiles, false);
            // The tiles stay highlighted for a fixed time; then the highlight goes and the
            // countdowns start.
            Helper::DW(HINT_TUTORIAL_SHOW_TIME, [self] {
                GameData* later = GameData::instance;
                if (later && later->gameTutorial) later->gameTutorial->FinishHighLight();
                if (BoardController* board = self.get()) board->StartOfPlay();
            });
        });
    } else if (level == SHUFFLE_TUTORIAL_LEVEL &&
               !(IsLink() ? record.isClickShuffle : record.isClickShuffleClassic)) {
        buttonTutorial(gameUI ? gameUI->shuffleBtnObj : nullptr, true, startOfPlay);
    } else if (level == SWITCH_TUTORIAL_LEVEL && !record.isClickSwitch) {
        buttonTutorial(gameUI ? gameUI->switchBtnObj : nullptr, true, startOfPlay);
    } else {
        StopTimeCountDown();
        StartTimeCountDown();
        StopHintCountDown();
        StartHintCountDown();
    }
}

// ---------------------------------------------------------------- re-deal and clear

void BoardController::ReSetupTile() {
    // Deals the same level again without leaving it. The old tiles are hidden at once but stay in
    // tileArr until the delayed call destroys them.
    GameData* gd = GameData::instance;
    if (!gd) return;
    gd->GetCurrentLevelUnitData();
    WriteChosenSet();
    LoadLevelData();
    SetUpData();
    for (GameTile* tile : tileArr)
        if (tile) tile->gameObject()->SetActive(false);
    const int32_t generation = activationGeneration_;
    Ref<BoardController> self = RefTo(this);
    Helper::DW(DEAL_DELAY, [self, generation] {
        BoardController* b = self.get();
        if (!b || b->activationGeneration_ != generation) return;
        // Must precede SetupTile, which would otherwise lose the hidden tiles and count the new
        // ones on top of the old. It also makes two requests within one delay harmless: the later
        // deal replaces the earlier.
        b->ClearTileSet();
        b->SetupTile();
        b->AddBombWork();
        if (GameData::instance && GameData::instance->isEditorMode) b->StopTimeCountDown();
    });
}

void BoardController::ClearTileSet() {
    for (GameTile* tile : tileArr) {
        if (!tile) continue;
        // Ends a running pop-in or slide before its target is destroyed.
        TweenManager::Current().KillTarget(&tile->transform());
        std::erase(bombTileList, tile);
        engine().Destroy(tile->gameObject());
    }
    // Outside a frame Destroy acts at once and edits the child list: take the list first.
    std::vector<Ref<GameObject>> rest;
    // Collects whatever children remain besides the tiles in tileArr, such as a tile already taken
    // out of the array.
    for (const auto& child : gameObject()->children())
        if (!child->destroyed()) rest.push_back(child->ref());
    // Checked again for each child, since destroying one may already have taken another with it.
    for (const Ref<GameObject>& child : rest)
        if (GameObject* o = child.get(); o && !o->destroyed()) engine().Destroy(o);
    if (GameData::instance) GameData::instance->currentTileTotalCnt = 0;
    // These lists hold plain pointers to the destroyed tiles, so all of them must be emptied
    // together with the board.
    tileArr.clear();
    bombTileList.clear();
    selectList.clear();
    matchableTileList.clear();
}

void BoardController::LevelEditorBtnClick() {}

}  // namespace tp
