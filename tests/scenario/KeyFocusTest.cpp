// Keyboard and gamepad focus: moving over the main menu's buttons and a board's tiles, pressing through the
// same gate as a tap, and never reaching past a cover.
#include <gtest/gtest.h>

#include "PopupSupport.h"
#include "board/GameTile.h"
#include "screens/KeyFocus.h"
#include "screens/MainSceneUI.h"

namespace tp::testing {
namespace {
using namespace popup;

std::string NameOf(const KeyFocus::Target* t) {
    if (!t) return "";
    if (Button* b = t->button.get()) return b->gameObject()->name;
    if (GameObject* o = t->tile.get()) return o->name;
    return "";
}

TEST(KeyFocus, MovesOverTheMenuButtonsAndEnterPressesPlay) {
    GameFixture f;
    KeyFocus focus(f.engine());
    focus.Move(KeyFocus::Direction::Down);
    ASSERT_NE(focus.Current(), nullptr);
    // Walk until Play is focused (it is above Classic and below the title).
    for (int i = 0; i < 8 && NameOf(focus.Current()) != "PlayBtn"; ++i) focus.Move(KeyFocus::Direction::Up);
    for (int i = 0; i < 8 && NameOf(focus.Current()) != "PlayBtn"; ++i) focus.Move(KeyFocus::Direction::Down);
    ASSERT_EQ(NameOf(focus.Current()), "PlayBtn");
    focus.Move(KeyFocus::Direction::Down);
    EXPECT_EQ(NameOf(focus.Current()), "ClassicBtn");
    focus.Move(KeyFocus::Direction::Up);
    ASSERT_EQ(NameOf(focus.Current()), "PlayBtn");
    EXPECT_TRUE(focus.Press());
    f.Step(1.0f);
    EXPECT_FALSE(f.engine().FindObject("MainMenu")->activeSelf()) << "Play, pressed by key, entered the game";
}

TEST(KeyFocus, ACoverKeepsTheMenuButtonsOutOfReach) {
    GameFixture f;
    auto* menu = f.engine().FindObject("MainMenu")->GetComponent<MainSceneUI>();
    menu->RateBtnClick();  // the rating panel over the menu's cover
    f.Step(0.5f);
    KeyFocus focus(f.engine());
    for (const KeyFocus::Target& t : focus.Targets()) {
        ASSERT_NE(t.button.get(), nullptr);
        EXPECT_NE(t.button->gameObject()->name, "PlayBtn");
        EXPECT_NE(t.button->gameObject()->name, "ClassicBtn");
    }
}

TEST(KeyFocus, TilesAreFocusedAndTappedAsAFingerWould) {
    GameFixture f;
    f.Enter(GameMode::Link, 6);
    f.SetAllFacesDistinct();
    KeyFocus focus(f.engine());
    size_t tiles = 0;
    for (const KeyFocus::Target& t : focus.Targets()) tiles += t.tile.get() ? 1 : 0;
    EXPECT_GT(tiles, 0u);
    // Focus a tile by walking right from the first target until one is reached, then press it.
    focus.Move(KeyFocus::Direction::Down);
    for (int i = 0; i < 20 && !(focus.Current() && focus.Current()->tile.get()); ++i)
        focus.Move(KeyFocus::Direction::Down);
    ASSERT_TRUE(focus.Current() && focus.Current()->tile.get());
    GameTile* tile = focus.Current()->tile->GetComponent<GameTile>();
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(focus.Press());
    f.headless().StepFrame(1.0f / 60.0f);
    f.headless().StepFrame(1.0f / 60.0f);
    EXPECT_TRUE(tile->IsSelected()) << "the key's tap selected the tile";
}

}  // namespace
}  // namespace tp::testing
