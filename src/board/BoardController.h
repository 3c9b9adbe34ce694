// The two board controllers: TileContainer plays Link (sets of three), TileContainerClassic plays Classic
// (pairs). They are twins: every field and operation lives in BoardController, which knows its mode, and the
// few places where the modes differ test `mode`. The work is split by concern over several files:
//   BoardSetup.cpp     grid, activation, level data, the deal, re-deal, clearing, tutorial start
//   BoardTurn.cpp      the per-frame turn loop: taps, selection rules, path adapters, removal, completion
//   BoardEffects.cpp   what a turn looks, sounds and feels like: feedback, shake, attention, lines, stars
//   BoardMovement.cpp  tiles sliding after a removal
//   BoardMatchable.cpp the matchable set, auto-shuffle and the shuffle prop
//   BoardProps.cpp     hint and switch-set props, the auto-hint countdown
//   BoardTimer.cpp     the level clock, short pauses, the pause button, prop cool-down
//   BoardBombs.cpp     bombs
//   BoardPopups.cpp    opening panels and the end-of-level panel
// The HUD, the panels, the editor and the bomb display reach a board by operation name (Component::Invoke);
// the names are defined once in BoardOperations.h and every one is registered in the constructor.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/GameTile.h"
#include "board/Int2.h"
#include "board/PathFinding.h"
#include "board/PathFindingClassic.h"
#include "board/PathQueries.h"
#include "game_data/GameTypes.h"
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace tp {

class Button;
class GameObject;
class GameUI;
class PopUp;
class Transform;

class BoardController : public Component {
public:
    // The tile template is drawn for a cell of this many units.
    static constexpr float TILE_TEMPLATE_SIZE = 120.0f;

    // Timings of a removal (seconds).
    static constexpr float SHRINK_TIME = 0.5f;
    static constexpr float LINE_TIME = 0.35f;
    static constexpr float STAR_POP_TIME = 0.35f;
    static constexpr float LINK_STAR_FLIGHT_TIME = 0.8f;
    static constexpr float CLASSIC_STAR_SPEED = 2500.0f;
    static constexpr float MOVE_PAUSE_TIME = 0.7f;
    static constexpr float BOMB_REFILL_DELAY = 0.65f;
    static constexpr float CLASSIC_SETTLE_DELAY = 0.6f;
    static constexpr float CHECK_DELAY = 0.1f;
    static constexpr float COMPLETION_DELAY = 1.5f;
    static constexpr float DEAL_DELAY = 0.4f;
    static constexpr float DEAL_POP_SPREAD = 0.3f;  // each dealt tile pops in after a random delay up to this
    // Tiles slide for this long after a removal (BoardMovement.cpp).
    static constexpr float MOVE_TIME = 0.85f;

    // Levels of the rules (levels count from 1). Levels 1 to 4 run a tutorial: the guided matches, then one
    // per prop button; the clock runs from the first level after them.
    static constexpr int32_t GUIDED_TUTORIAL_LEVEL = 1;
    static constexpr int32_t HINT_TUTORIAL_LEVEL = 2;
    static constexpr int32_t SHUFFLE_TUTORIAL_LEVEL = 3;
    static constexpr int32_t SWITCH_TUTORIAL_LEVEL = 4;
    static constexpr int32_t FIRST_TIMED_LEVEL = SWITCH_TUTORIAL_LEVEL + 1;
    // The guided matches of the first level, and the pause between two of them.
    static constexpr int32_t LINK_GUIDED_MATCHES = 4;
    static constexpr int32_t CLASSIC_GUIDED_MATCHES = 2;
    static constexpr float GUIDED_MATCH_GAP = 1.0f;
    // Link's tiles slide (on a level that asks for it) and its bombs come from these levels on; Classic's
    // from the first level.
    static constexpr int32_t LINK_FIRST_MOVING_LEVEL = 80;
    static constexpr int32_t LINK_FIRST_BOMB_LEVEL = 40;
    // The auto-hint shows the set itself up to these levels, and pulses the hint button after them.
    static constexpr int32_t LINK_LAST_FREE_HINT_LEVEL = 5;
    static constexpr int32_t CLASSIC_LAST_FREE_HINT_LEVEL = 1;
    // Levels whose end asks for a rating while the player has not answered yet, and every how many levels
    // the end offers sharing.
    static constexpr int32_t LINK_RATE_LEVEL = 2;
    static constexpr int32_t CLASSIC_RATE_LEVEL = 5;
    static constexpr int32_t SHARE_LEVEL_STEP = 50;

    // Timings of the props, the clock and the panels (seconds).
    static constexpr float FREE_HINT_WAIT = 5.0f;   // no match this long: a free hint
    static constexpr float ATTENTION_WAIT = 10.0f;  // no match this long: the hint button pulses
    // The hint holds the prop buttons through its pulses and one step more.
    static constexpr float HINT_COOLDOWN = (2 * GameTile::HINT_PULSES + 1) * GameTile::HINT_PULSE_STEP;
    static constexpr float HINT_TUTORIAL_SHOW_TIME = 1.0f;  // the hint tutorial's tiles stay marked this long
    static constexpr float SHUFFLE_BTN_COOLDOWN = 1.5f;
    static constexpr float SHUFFLE_SOUND_DELAY = 1.0f;
    static constexpr float SHUFFLE_INPUT_PAUSE = 1.0f;
    static constexpr float SHUFFLE_PULSE_STEP = 0.2f;
    static constexpr float SHUFFLE_PULSE_SCALE = 0.7f;
    static constexpr float SWITCH_COOLDOWN = 2.0f;
    static constexpr float SWITCH_PAUSE = 1.5f;
    static constexpr float SWEEP_STEP = 0.06f;       // the switch's sweep: delay per cell from the corner
    static constexpr float SWEEP_SCALE_TIME = 0.2f;  // each half of a tile's flip
    static constexpr float TIME_UP_DELAY = 0.5f;     // from the clock's end to the time-up panel
    static constexpr float POPUP_SOUND_DELAY = 0.15f;

    const GameMode mode;
    bool IsLink() const { return mode == GameMode::Link; }
    // The tutorial controller is leading the player (taps on unmarked tiles are ignored).
    static bool IsTutorialMode();
    // Tiles in one removed set: 3 in Link, 2 in Classic.
    int32_t SetSize() const { return IsLink() ? 3 : 2; }
    // Dealt, and every tile gone: the level is over (until the next deal).
    bool IsLevelFinished() const {
        return !tileArr.empty() &&
               std::all_of(tileArr.begin(), tileArr.end(), [](const GameTile* t) { return !t; });
    }

    // ---- Scene data
    Template tilePrefab;  // one tile (GameTile on its root)
    Template linePrefab;  // a connection line (LineRenderer on its root)
    Template starPrefab;  // a flying star (its root's scale is the star's full scale)
    std::vector<Button*> usePropNeedDisableBtns;
    // The prop buttons' cool-down (CooldownBtns) and the buttons a rule has turned off (SetPropBtnOff), each
    // kept apart from the buttons' own flag: a button takes taps while neither holds it, so the end of a
    // cool-down never turns on a button that a rule keeps off.
    bool isPropCooldown = false;
    std::vector<Button*> propBtnsOffByRule;
    GameUI* gameUI = nullptr;  // the HUD; the game data's when unset at activation

    // ---- Board state
    std::unique_ptr<PathFinding> pathFinding;  // Link: a new one at each activation
    // The grid by cell index (column + row * maxColumn), (maxColumn + 1) * (maxRow + 1) entries, null for an
    // empty cell; empty while no board is dealt.
    std::vector<GameTile*> tileArr;
    std::vector<GameTile*> selectList;
    LevelType currentLevelType = LevelType::LevelType9;
    std::vector<GameTile*> matchableTileList;
    int32_t maxTileType = 0;
    int32_t maxColumn = 0;
    int32_t maxRow = 0;
    int32_t tileSize = 0;
    int32_t currentLevelMoveIndex = 0;
    int32_t levelCompleteTimer = 0;
    std::unique_ptr<PathFindingClassic> pathFindingC;  // Classic: a new one at each activation
    std::vector<GameTile*> bombTileList;
    bool isInitialed = false;  // Classic: the first Start has run

    // Pending work of this board.
    RoutineHandle pauseEndHandle;       // end of the short pause (hosted by the game data)
    RoutineHandle timeCountDownHandle;  // the level clock
    RoutineHandle hintCountDownHandle;  // the auto-hint countdown
    RoutineHandle enterLevelHandle;     // Classic: waiting for the first Start before entering the level

    // ---- Setup (BoardSetup.cpp)
    void LoadLevelData();
    void SetUpData();
    void SetupTile();
    void ReSetupTile();
    void ClearTileSet();
    static int32_t CalculateIndex(int32_t _column, int32_t _row, int32_t _gridWidth) {
        return _column + _row * _gridWidth;
    }
    Vec3 GetLocalPostionByTilePos(int2 tilePos) const;
    void GameStartTutorial(std::function<void()> finishAct);
    void LevelEditorBtnClick();
    // Base time of a Link level type and movement (seconds), and its grid size.
    static int32_t LinkBaseTime(LevelType levelType, int32_t movement);
    static int2 LinkGridSize(LevelType levelType);
    // Extra time of the first hundred levels (seconds).
    static int32_t CareTime(GameMode mode, int32_t levelIndex);

    // ---- Turn loop (BoardTurn.cpp)
    TilePos GetTilePosByMouseLocalPos(Vec3 mouseLocalPos) const;
    // Tiles on the board that are not shrinking away: `currentTileTotalCnt` still counts a removed set until
    // its shrink ends, while a Link player may already be tapping the next one.
    int32_t TilesNotBeingRemoved() const;
    // The tile at a grid cell, or null outside the grid.
    GameTile* TileAt(int32_t column, int32_t row) const;
    // Handles one released tap at a world point (what Update does with the pointer's release).
    void HandleTapAtWorld(Vec3 world);
    void HandleTileTap(GameTile* tile);
    void ShakeTheObj(GameObject* obj);
    void ShowAttentionEffect(GameObject* obj);
    // Link path question over this board (PathQueries on its PathView).
    std::vector<int2> CheckIsTwoTileConectable(const GameTile* gameTile1, const GameTile* gametile2);
    BoardPathView PathView();
    // World point of a path point, pulled inside on the border ring.
    Vec3 PathPointToWorld(int2 p) const;

    // ---- Movement (BoardMovement.cpp)
    float MoveTile();

    // ---- Matchable set and shuffle (BoardMatchable.cpp)
    std::vector<GameTile*> GetMatchableTileList();
    std::vector<GameTile*> CalculateMatchableTileList();
    bool CheckMatchableAndShuffleTile(bool isShowAnim);
    void ShuffleTile(bool isShowAnim);
    void ShuffleBtnClick();

    // ---- Hint and switch set (BoardProps.cpp)
    void HintBtnClick();
    void UseHint();
    void StartHintCountDown();
    void StopHintCountDown();
    void SwitchSetBtnClick();
    void SwitchSet();

    // ---- Clock and pauses (BoardTimer.cpp)
    void StartTimeCountDown();
    void StopTimeCountDown();
    void PauseForWhile(float pauseTime);
    void PauseBtnClick();
    void TimeBtnClick();
    void CooldownBtns(float countDownTime);
    void SetPropBtnOff(Button* button, bool off);
    // Sets each prop button's interactable flag from the cool-down and the rules.
    void RefreshPropBtns();
    // The HUD time text for `seconds` left: "MM:SS", clamped to 0..999.
    static std::string FormatTime(int32_t seconds);

    // ---- Bombs (BoardBombs.cpp)
    void AddBombWork();
    void BombExploded();
    void ClearBomb();
    void StopBomb();
    void ResumeBomb();

    // ---- Popups (BoardPopups.cpp)
    PopUp* OpenPopUp(PopUpType popUpType);
    void OpenGetPropRewardPanel(RewardType rewardTypeV);
    void ShowLevelCompletePanel();

    // ---- Engine callbacks (BoardSetup.cpp / BoardTurn.cpp)
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    explicit BoardController(GameMode boardMode);

private:
    // Setup steps (BoardSetup.cpp).
    void EnterLevel();
    void WriteChosenSet();
    void StartPlayByLevel();
    void StartOfPlay();
    void RunGuidedMatches(int32_t remaining);
    void SetBoardRect();
    // Raised when the board is deactivated: a deal still pending from before is dropped.
    int32_t activationGeneration_ = 0;

    // Turn loop steps (BoardTurn.cpp).
    void Select(GameTile* tile);
    void ClearSelection();
    void Refuse(GameTile* tapped);
    bool LinkSecondTileTest(GameTile* first, GameTile* tapped);
    bool LinkThreeTileTest();
    bool ClassicPairTest(GameTile* first, GameTile* tapped);
    void RemoveLinkSet();
    void RemoveClassicPair();
    void StartTileRemoval(GameTile* tile, std::shared_ptr<int32_t> remaining);
    void OnTileRemoved(GameTile* tile, bool isLastOfSet);
    void LinkAfterRemoval();
    void ClassicSettle();
    void RunMatchableCheck();
    // The check `delay` seconds from now (hosted by the game data, so it outlives a deactivation).
    void ScheduleMatchableCheck(float delay);
    // Moves the tiles; pauses input while they slide and checks for a matchable set once they stand.
    void MoveThenCheck();
    void LevelCompleted();
    void FeedbackSelect();
    void FeedbackClear();
    void FeedbackRefuse(GameTile* tapped);
    void DrawLinkPaths(const std::vector<std::vector<int2>>& paths);
    void DrawClassicPath(std::vector<int2>& pathList, int2 firstCell);
    void DrawLine(const std::vector<Vec3>& positions);
    void LaunchStar(Vec3 world, bool isClassic);

    // Scratch lists of one tap, reused from tap to tap.
    std::vector<int2> unwalkableScratch_;
    std::vector<int2> pathScratch_;
    std::vector<std::vector<int2>> pathSetScratch_;
};

// The Link board.
class TileContainer : public BoardController {
public:
    TileContainer() : BoardController(GameMode::Link) {}
};

// Base of the Classic board; adds nothing.
class TileContainerBase : public BoardController {
protected:
    explicit TileContainerBase(GameMode boardMode) : BoardController(boardMode) {}
};

// The Classic board.
class TileContainerClassic : public TileContainerBase {
public:
    TileContainerClassic() : TileContainerBase(GameMode::Classic) {}
};

}  // namespace tp
