// Helpers of the popup and HUD scenarios: level records past the tutorials, taps on HUD buttons through the
// real input path, and reading what the popup routing did.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game_data/Helper.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "popups/BlackConver.h"
#include "popups/Panels.h"
#include "screens/GameUI.h"
#include "support/GameFixture.h"
#include "support/LevelRecords.h"

namespace tp::testing::popup {

constexpr float kDt = 1.0f / 60.0f;
constexpr int32_t kPlayLevel = 6;  // past the tutorials: the clock runs

using testing::ClassicRecord;  // support/LevelRecords.h
using testing::LinkRecord;

inline GameUI& Ui(GameFixture& f) {
    return *f.gd().gameUI;
}
inline bool Shown(const GameObject* o) {
    return o && o->activeInHierarchy();
}
inline bool Shown(const Component* c) {
    return c && c->gameObject()->activeInHierarchy();
}
inline bool CoverShown(GameFixture& f) {
    return Shown(Ui(f).blackConver);
}

// Taps the middle of an interface object through the real input path and steps the frame that reads it.
inline void TapObject(GameFixture& f, GameObject* o) {
    f.headless().TapWorld(o->transform().position());
    f.headless().StepFrame(kDt);
}

// The world rectangle an interface object covers, its scales and its parents' included.
inline Rect WorldRect(const Transform& t) {
    const Rect local = t.LocalRect();
    const Vec3 a = t.TransformPoint({local.x, local.y, 0});
    const Vec3 b = t.TransformPoint({local.x + local.width, local.y + local.height, 0});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

constexpr float kPopIn = 0.45f;  // a panel has grown to full size

// Deals the two pairs of an entered Classic 4 x 4 level and taps them both away.
inline void TapBothPairsAway(GameFixture& f) {
    f.SetFace(1, 1, 1);
    f.SetFace(2, 1, 1);
    f.SetFace(1, 2, 2);
    f.SetFace(2, 2, 2);
    f.TapCell(1, 1);
    f.TapCell(2, 1);
    f.Step(0.7f);
    f.TapCell(1, 2);
    f.TapCell(2, 2);
}

// Plays a Classic 4 x 4 level (two pairs) to its end through taps and waits for the level complete panel.
inline void FinishClassicLevel(GameFixture& f, int32_t level) {
    f.SetLevel(GameMode::Classic, level, ClassicRecord(4, 4));
    f.Enter(GameMode::Classic, level);
    TapBothPairsAway(f);
    ASSERT_TRUE(f.headless().StepUntil([&] { return Shown(Ui(f).levelCompletePanel); }, 4.0f, kDt));
    f.Step(kPopIn);
}

// The panels that are open now.
inline std::vector<PopUp*> OpenPanels(GameFixture& f) {
    GameUI& ui = Ui(f);
    std::vector<PopUp*> open;
    for (PopUp* p : {static_cast<PopUp*>(ui.levelCompletePanel), ui.timeUpPanel, ui.gamePausePanel,
                     ui.bombExplodePanel, ui.getPropRewardPanel})
        if (Shown(p)) open.push_back(p);
    return open;
}

// The time of the first sound named `name` played at or after `from`; -1 when none.
inline double SoundTime(GameFixture& f, const std::string& name, double from) {
    for (const SoundRecord& s : f.headless().sounds())
        if (s.name == name && s.time >= from - 1e-9) return s.time;
    return -1;
}

// Every sound played at or after `from`.
inline std::vector<std::string> SoundsSince(GameFixture& f, double from) {
    std::vector<std::string> out;
    for (const SoundRecord& s : f.headless().sounds())
        if (s.time >= from - 1e-9) out.push_back(s.name);
    return out;
}

}  // namespace tp::testing::popup
