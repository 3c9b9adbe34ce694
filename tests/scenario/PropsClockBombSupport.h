// Small helpers shared by the prop, clock and bomb scenarios: level records, stand-ins for HUD pieces the
// scene may not have yet, and frame-by-frame watching on the injected clock.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/BombEffect.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "popups/PopUp.h"
#include "screens/GameUI.h"
#include "support/GameFixture.h"

namespace tp::testing {

constexpr float kFrame = 1.0f / 60.0f;

inline LevelUnitData LinkLevel(LevelType type = LevelType::LevelType1, int32_t movement = 0,
                               int32_t bombs = 0) {
    LevelUnitData level;
    level.levelType = type;
    level.assetType = 2;
    level.movement(movement);
    level.bombCnt(bombs);
    level.maxAssetType(10);
    return level;
}

inline LevelUnitData ClassicLevel(int32_t bombs = 0, int32_t movement = 0) {
    LevelUnitData level;
    level.assetType = 3;
    level.movement(movement);
    level.bombCnt(bombs);
    level.maxAssetType(10);
    level.column(6);
    level.row(6);
    return level;
}

// Enters a Classic level with one bomb and returns that bomb's display (null, with a failure, without it).
inline BombEffect* EnterClassicLevelWithOneBomb(GameFixture& f, int32_t level = 6) {
    f.SetLevel(GameMode::Classic, level, ClassicLevel(/*bombs=*/1));
    f.Enter(GameMode::Classic, level);
    const std::vector<GameTile*>& bombs = f.board().bombTileList;
    if (bombs.size() != 1) {
        ADD_FAILURE() << "a Classic level with one bomb has " << bombs.size() << " bomb tiles";
        return nullptr;
    }
    return bombs[0]->bombEffect;
}

// The prop buttons the cool-down disables: the HUD's when it has them, else plain stand-ins made before a
// level is entered (the board collects them when it becomes active).
inline void EnsurePropButtons(GameFixture& f) {
    GameUI* ui = f.gd().gameUI;
    auto ensure = [&](GameObject*& slot, const char* name) {
        if (slot) return;
        slot = f.engine().CreateObject(name, ui->gameSceneObj);
        slot->AddComponent<Button>();
    };
    ensure(ui->shuffleBtnObj, "ShuffleBtnStandIn");
    ensure(ui->hintBtnObj, "HintBtnStandIn");
    ensure(ui->switchBtnObj, "SwitchBtnStandIn");
}

// Turns off the first-use tutorials of levels 2 to 4, so those levels start play at once.
inline void SkipButtonTutorials(GameFixture& f) {
    PlayerData& record = f.gd().currentPlayerData;
    record.isClickHint = record.isClickHintClassic = true;
    record.isClickShuffle = record.isClickShuffleClassic = true;
    record.isClickSwitch = true;
}

inline float Seconds(GameFixture& f) {
    return static_cast<float>(f.engine().time());
}

// Steps one frame at a time for `seconds`, calling `each` after every frame.
inline void Watch(GameFixture& f, float seconds, const std::function<void()>& each) {
    const double end = f.engine().time() + seconds - 1e-6;
    while (f.engine().time() < end) {
        f.headless().StepFrame(kFrame);
        each();
    }
}

// Steps frames until `condition` holds (true) or `maxSeconds` pass (false).
inline bool StepUntil(GameFixture& f, const std::function<bool()>& condition, float maxSeconds) {
    return f.headless().StepUntil(condition, maxSeconds, kFrame);
}

inline bool PanelShown(const PopUp* panel) {
    return panel && panel->gameObject()->activeInHierarchy();
}

inline size_t Count(const std::vector<std::string>& names, const std::string& name) {
    size_t n = 0;
    for (const auto& s : names) n += s == name ? 1 : 0;
    return n;
}

inline float FrameScale(GameTile* tile) {
    return tile->tileFrame->transform().localScale.x;
}

}  // namespace tp::testing
