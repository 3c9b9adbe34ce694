// When progress cannot be saved anywhere (the preferences store and the data folder both refuse), the
// player is told once per run with a short notice in their language, and play goes on.
#include <gtest/gtest.h>

#include "PopupSupport.h"
#include "platform/storage/Files.h"
#include "screens/GameTexts.h"

namespace tp::testing {
namespace {
using namespace popup;

class SaveNotice : public ::testing::Test {
protected:
    GameFixture f;
    void TearDown() override { Files::SetWriteFaultHook({}); }
    void RefusePreferences() {
        f.headless().preferences().failWrites = f.headless().preferences().failDeletes = true;
    }
    void RefuseFiles() {
        Files::SetWriteFaultHook([](const std::string&) { return false; });
    }
    // The app goes to the background and comes back: a save during a level.
    void SendToBackgroundAndBack() {
        f.engine().SetApplicationPaused(true);
        f.headless().StepFrame(kDt);
        f.engine().SetApplicationPaused(false);
        f.headless().StepFrame(kDt);
    }
    bool NoticeShown() { return Shown(Ui(f).saveNotice); }
};

TEST_F(SaveNotice, IsShownOnceWhenNothingTakesTheSaveAndPlayGoesOn) {
    f.Enter(GameMode::Link, kPlayLevel);
    RefusePreferences();
    RefuseFiles();
    SendToBackgroundAndBack();
    EXPECT_TRUE(NoticeShown());
    Text* text = Ui(f).saveNotice->GetComponentInChildren<Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, GameTexts::Term(f.engine(), "SAVE_FAILED"));
    EXPECT_NE(text->text, "SAVE_FAILED");
    f.Step(6.0f);
    EXPECT_FALSE(NoticeShown()) << "it goes away by itself";
    EXPECT_EQ(f.gd().currentGameState, GameState::normal);
    EXPECT_GT(f.gd().currentTileTotalCnt, 0);

    SendToBackgroundAndBack();  // later failures in the same run stay quiet
    EXPECT_FALSE(NoticeShown());
}

TEST_F(SaveNotice, IsNotShownWhileOneLocationTakesTheSave) {
    f.Enter(GameMode::Link, kPlayLevel);
    RefusePreferences();
    SendToBackgroundAndBack();
    EXPECT_FALSE(NoticeShown());
    f.headless().preferences().failWrites = f.headless().preferences().failDeletes = false;
    RefuseFiles();
    SendToBackgroundAndBack();
    EXPECT_FALSE(NoticeShown());
}

TEST_F(SaveNotice, ShowsOverTheMainMenuToo) {
    RefusePreferences();
    RefuseFiles();
    f.gd().SavePlayerData();  // the menu's sound switch saves
    f.headless().StepFrame(kDt);
    EXPECT_TRUE(NoticeShown());
}

}  // namespace
}  // namespace tp::testing
