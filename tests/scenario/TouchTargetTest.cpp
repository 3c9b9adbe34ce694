// Touch targets on a 390 x 844 CSS px phone in portrait: every button of the menu, the HUD and the panels is
// at least 44 CSS px wide and high; a panel's close button keeps clear of the panel's header; the settings
// buttons folding out of the menu keep clear of Play (at its pulse's largest) and Classic all along their
// tween. The level editor, a designer's tool, is not counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "popups/UiEffects.h"
#include "screens/GameUI.h"
#include "screens/MainSceneUI.h"
#include "support/GameFixture.h"

namespace tp {
namespace {

using testing::GameFixture;

constexpr float kDpr = 3;  // pixels per CSS pixel
constexpr float kMinCss = 44;

void Phone(GameFixture& game) {
    game.engine().screen() =
        ScreenInfo{390 * 3, 844 * 3, Rect{0, 34 * kDpr, 390 * 3, (844 - 47 - 34) * kDpr}, 60};
    game.headless().StepFrame();
}

Rect WorldRect(const Transform& t, float grow = 1) {
    const Rect local = t.LocalRect();
    const Vec3 a = t.TransformPoint({local.x, local.y, 0});
    const Vec3 b = t.TransformPoint({local.x + local.width, local.y + local.height, 0});
    const Vec3 mid = (a + b) * 0.5f;
    const float w = std::abs(b.x - a.x) * grow, h = std::abs(b.y - a.y) * grow;
    return {mid.x - w / 2, mid.y - h / 2, w, h};
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

void EachObject(GameObject* o, const std::function<void(GameObject*)>& visit) {
    if (o->name == "LevelEditor") return;
    visit(o);
    for (const auto& child : o->children()) EachObject(child.get(), visit);
}

std::string PathOf(const GameObject* o) {
    std::string path = o->name;
    for (const GameObject* p = o->parent(); p; p = p->parent()) path = p->name + "/" + path;
    return path;
}

TEST(TouchTargets, EveryButtonIsAtLeast44CssPixels) {
    GameFixture game;
    Phone(game);
    const float cssPerUnit = 1 / (game.engine().mainCamera()->UnitsPerPixel() * kDpr);
    int buttons = 0;
    for (const auto& root : game.engine().roots()) {
        EachObject(root.get(), [&](GameObject* o) {
            if (!o->GetComponent<Button>()) return;
            ++buttons;
            const Rect r = WorldRect(o->transform());
            EXPECT_GE(r.width * cssPerUnit, kMinCss) << PathOf(o);
            EXPECT_GE(r.height * cssPerUnit, kMinCss) << PathOf(o);
        });
    }
    EXPECT_GT(buttons, 20);  // the menu, the HUD and the panels were all found
}

TEST(TouchTargets, EveryCloseButtonKeepsClearOfItsPanelsHeader) {
    GameFixture game;
    int panels = 0;
    for (const auto& root : game.engine().roots()) {
        EachObject(root.get(), [&](GameObject* o) {
            if (o->name != "CloseBtn") return;
            // The header is the close button's sibling or its parent's (a panel's page).
            for (const GameObject* p = o->parent(); p; p = p->parent()) {
                if (GameObject* header = p->Find("Header")) {
                    ++panels;
                    EXPECT_FALSE(Overlap(WorldRect(o->transform()), WorldRect(header->transform())))
                        << PathOf(o);
                    break;
                }
            }
        });
    }
    EXPECT_GE(panels, 4);
}

TEST(TouchTargets, TheSettingsFoldOutKeepsClearOfPlayAndClassic) {
    GameFixture game;
    Phone(game);
    GameObject* menuRoot = game.gd().gameUI->mainSceneObj;
    auto* menu = menuRoot->GetComponent<MainSceneUI>();
    GameObject* play = menuRoot->Find("PlayBtn");
    GameObject* classic = menuRoot->Find("ClassicBtn");
    ASSERT_TRUE(menu && play && classic);
    const float pulse = play->GetComponent<ButtonTipEffect>()->startValue.x;
    auto playRect = [&] {
        Transform& t = play->transform();
        const Vec3 keep = t.localScale;
        t.localScale = {1, 1, 1};
        const Rect r = WorldRect(t, pulse);
        t.localScale = keep;
        return r;
    };
    auto check = [&](const char* when) {
        for (GameObject* b : menu->settingBtns) {
            const Rect r = WorldRect(b->transform());
            EXPECT_FALSE(Overlap(r, playRect())) << b->name << " over Play " << when;
            EXPECT_FALSE(Overlap(r, WorldRect(classic->transform()))) << b->name << " over Classic " << when;
        }
    };
    for (int press = 0; press < 2; ++press) {
        menu->SettingBtnClick();
        for (int frame = 0; frame < 40; ++frame) {
            game.headless().StepFrame();
            check(press == 0 ? "folding out" : "folding in");
        }
    }
}

}  // namespace
}  // namespace tp
