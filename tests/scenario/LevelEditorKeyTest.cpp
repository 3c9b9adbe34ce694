// The level editor's developer key (F2) presses the editor's own buttons through the key gate: the HUD's
// Editor button while the editor is closed, the panel's Close button while it is open. Where a tap on the
// button would do nothing (the button hidden because the option is off, a panel and its cover over the HUD),
// the key does nothing either.
#include <gtest/gtest.h>

#include "PopupSupport.h"
#include "platform/render/PressButton.h"
#include "platform/render/Renderers.h"
#include "screens/LevelEditor.h"
#include "screens/LevelEditorKey.h"

namespace tp::testing {
namespace {
using namespace popup;

class LevelEditorKeyTest : public ::testing::Test {
protected:
    GameFixture f;

    LevelEditor& editor() { return *FindLevelEditor(f.engine()); }
    void F2() {
        PressLevelEditorKey(f.engine());
        f.headless().StepFrame(kDt);
    }
    void EnterLink() {
        f.SetLevel(GameMode::Link, kPlayLevel, LinkRecord());
        f.Enter(GameMode::Link, kPlayLevel);
    }
};

TEST_F(LevelEditorKeyTest, OpensAndClosesTheEditorAsItsButtonsDo) {
    EnterLink();
    ShowLevelEditorButton(f.engine());
    ASSERT_EQ(LevelEditorKeyControl(f.engine()), editor().openBtn);
    F2();
    EXPECT_TRUE(editor().IsOpen());
    EXPECT_TRUE(editor().panel->activeInHierarchy());
    EXPECT_FALSE(editor().openBtn->gameObject()->activeInHierarchy());  // it hides with the HUD
    ASSERT_EQ(LevelEditorKeyControl(f.engine()), editor().closeBtn);
    F2();
    EXPECT_FALSE(editor().IsOpen());
    EXPECT_FALSE(editor().panel->activeInHierarchy());
    // A tap on the Editor button's centre does the same as the key.
    TapObject(f, editor().openBtn->gameObject());
    EXPECT_TRUE(editor().IsOpen());
}

TEST_F(LevelEditorKeyTest, DoesNothingWhileTheOptionIsOff) {
    EnterLink();
    F2();
    EXPECT_FALSE(editor().IsOpen());
    EXPECT_FALSE(f.gd().isEditorMode);
}

TEST_F(LevelEditorKeyTest, DoesNothingUnderAPanelAndItsCover) {
    EnterLink();
    ShowLevelEditorButton(f.engine());
    f.board().Invoke("PauseBtnClick", 0);
    f.Step(0.5f);
    ASSERT_TRUE(Shown(Ui(f).gamePausePanel));
    EXPECT_FALSE(WouldTapReach(f.engine(), *editor().openBtn));
    F2();
    EXPECT_FALSE(editor().IsOpen());
}

}  // namespace
}  // namespace tp::testing
