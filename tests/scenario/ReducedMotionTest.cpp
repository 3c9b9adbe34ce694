// Reduced motion: the looping decorations stand still and a wrong tap does not wobble, while every timing
// of play stays as it is: the same scripted level gives the same frame-by-frame story either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "PropsClockBombSupport.h"
#include "game_data/Helper.h"
#include "game_data/MotionSetting.h"
#include "popups/UiEffects.h"
#include "scenes/Scenes.h"
#include "screens/GameTutorial.h"

namespace tp::testing {
namespace {

// The smallest and largest x scale an object shows over `seconds`.
std::pair<float, float> ScaleRange(GameFixture& f, GameObject* o, float seconds) {
    // The starting values lie outside any real scale, so the first frame replaces both. Watch
    // calls back after stepping, so the scale before the first frame is not sampled, and a
    // duration of zero would return these placeholders.
    float low = 1e9f, high = -1e9f;
    Watch(f, seconds, [&] {
        low = std::min(low, o->transform().localScale.x);
        high = std::max(high, o->transform().localScale.x);
    });
    return {low, high};
}

TEST(ReducedMotion, BreathingButtonsAndPulsingDecorationsRestWhileReduced) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full motion");
        GameFixture f;
        // The setting is reached through static calls, not through the fixture, so both passes of
        // the loop state their choice explicitly.
        MotionSetting::Choose(reduced, nullptr);
        GameObject* menu = f.engine().FindObject("MainMenu");
        ASSERT_NE(menu, nullptr);
        std::vector<GameObject*> looping;
        for (GameObject* o : {menu->Find("PlayBtn")})
            if (o && o->GetComponent<ButtonTipEffect>()) looping.push_back(o);
        // A std::function is used because the lambda calls itself by name. It walks the active
        // part of the menu tree and keeps the objects whose pulse has a negative loop count.
        std::function<void(GameObject*)> collect = [&](GameObject* o) {
            if (!o->activeSelf()) return;  // hidden panels pulse only once shown
            if (auto* pulse = o->GetComponent<PopUpEffect>(); pulse && pulse->loop < 0) looping.push_back(o);
            for (const auto& child : o->children()) collect(child.get());
        };
        collect(menu);
        // Without this minimum, an empty list would let the loop below pass without testing
        // anything.
        ASSERT_GE(looping.size(), 2u) << "the Play button breathes and the menu's star pulses";
        for (GameObject* o : looping) {
            SCOPED_TRACE(o->name);
            const auto [low, high] = ScaleRange(f, o, 1.5f);
            if (reduced) {
                EXPECT_FLOAT_EQ(low, high) << "stands still";
            } else {
                EXPECT_GT(high - low, 0.05f) << "moves";
            }
        }
    }
}

TEST(ReducedMotion, ChangingTheSettingStillsARunningLoopAndStartsItAgain) {
    GameFixture f;
    GameObject* play = f.engine().FindObject("MainMenu")->Find("PlayBtn");
    ASSERT_NE(play, nullptr);
    // Gives the breathing time to move the scale off 1, so that the later return to 1 is a visible
    // change.
    Watch(f, 0.3f, [] {});
    EXPECT_GT(play->transform().localScale.x, 1.0f) << "breathing";
    MotionSetting::Choose(true, nullptr);
    f.headless().StepFrame(kFrame);
    // The scale has to go back to 1, not merely freeze at whatever size the loop had reached when
    // the setting changed.
    EXPECT_FLOAT_EQ(play->transform().localScale.x, 1.0f) << "at rest from the next frame";
    const auto [low, high] = ScaleRange(f, play, 1.0f);
    EXPECT_FLOAT_EQ(low, high);
    MotionSetting::Choose(false, nullptr);
    const auto [low2, high2] = ScaleRange(f, play, 1.5f);
    EXPECT_GT(high2 - low2, 0.05f) << "breathing again";
}

TEST(ReducedMotion, TheBombStopsThrobbingAndTheWrongTapDoesNotWobble) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full motion");
        GameFixture f;
        MotionSetting::Choose(reduced, nullptr);
        SkipButtonTutorials(f);
        f.SetLevel(GameMode::Classic, 6, ClassicLevel(/*bombs=*/1));
        f.Enter(GameMode::Classic, 6);
        BoardController& board = f.board();
        ASSERT_FALSE(board.bombTileList.empty());
        GameObject* display = board.bombTileList[0]->bombEffect->gameObject();
        // The throb grows from normal size and never goes below it, so the minimum is 1 in both
        // modes. The maximum tells them apart: exactly 1 when reduced, above 1.5 with full motion.
        const auto [low, high] = ScaleRange(f, display, 2.0f);
        if (reduced)
            EXPECT_FLOAT_EQ(high, 1.0f);
        else
            EXPECT_GT(high, 1.5f);
        EXPECT_FLOAT_EQ(low, 1.0f);

        // Two tiles of one face walled in by others: the pair is refused and the first tile shakes.
        f.SetAllFacesDistinct();
        // The pair has to be set after all faces were made distinct, because the other order would
        // overwrite it. Face 7 is given to both tiles so that the refusal comes from the blocked
        // path and not from different faces.
        f.SetFace(2, 2, 7);
        f.SetFace(4, 4, 7);
        f.TapCell(2, 2);
        f.TapCell(4, 4);
        // Keeps the largest turn in either direction over the 0.4 s. A shake swings and settles,
        // so a single reading at the end could find the tile upright again.
        float turned = 0;
        Watch(f, 0.4f,
              [&] { turned = std::max(turned, std::abs(f.Tile(2, 2)->transform().localRotationZ)); });
        if (reduced)
            EXPECT_EQ(turned, 0.0f);
        else
            EXPECT_GT(turned, 5.0f);
        EXPECT_EQ(Count(f.Sounds(), "tileShake"), 1u) << "the wrong tap is still heard";
    }
}

TEST(ReducedMotion, TheTutorialHandStandsOnItsTargetWithoutTapping) {
    GameFixture f;
    MotionSetting::Choose(true, nullptr);
    f.Enter(GameMode::Link, 1);
    GameTutorial* tutorial = f.gd().gameTutorial;
    ASSERT_NE(tutorial, nullptr);
    ASSERT_TRUE(tutorial->IsHandShown());
    GameObject* target = tutorial->needClickObjs.at(0);
    const Vec3 at = tutorial->handObj->transform().position();
    // Only x and y are compared, leaving the hand free to sit at another depth than its target.
    EXPECT_NEAR(at.x, target->transform().position().x, 1e-3f);
    EXPECT_NEAR(at.y, target->transform().position().y, 1e-3f);
    const Vec3 sprite = tutorial->handSprite->transform().localPosition;
    // A tapping motion could come from moving the sprite or from scaling the hand, so both are
    // held against their resting values on every frame.
    Watch(f, 1.5f, [&] {
        EXPECT_EQ(tutorial->handSprite->transform().localPosition, sprite);
        EXPECT_EQ(tutorial->handObj->transform().localScale, (Vec3{1, 1, 1}));
    });
}

// What a player could time: the game state, the clock text, the stars, the tiles left, the bomb's burn,
// panels shown and sounds made, frame by frame.
std::vector<std::string> PlayScript(bool reduced) {
    GameFixture f;
    MotionSetting::Choose(reduced, nullptr);
    SkipButtonTutorials(f);
    f.SetLevel(GameMode::Classic, 6, ClassicLevel(/*bombs=*/1));
    f.Enter(GameMode::Classic, 6, 0.0f);
    std::vector<std::string> story;
    auto note = [&] {
        BoardController& board = f.board();
        int tiles = 0;
        // Slots of the tile array can be null, so the occupied ones are counted instead of taking
        // the array's size.
        for (GameTile* t : board.tileArr) tiles += t ? 1 : 0;
        std::ostringstream line;
        // The order of the fields matters: the last check of the timing test reads the stars as
        // the third one, which also needs a clock text without spaces. The burn is written as -1
        // when no bomb is left.
        line << static_cast<int>(f.gd().currentGameState) << " " << f.gd().gameUI->timeTx->text << " "
             << f.gd().currentLevelStar << " " << tiles << " "
             << (board.bombTileList.empty() ? -1.0f : board.bombTileList[0]->bombEffect->time) << " "
             << f.Sounds().size() << " " << PanelShown(f.gd().gameUI->gamePausePanel);
        story.push_back(line.str());
    };
    Watch(f, 1.0f, note);
    // A real match, a wrong pair, the pause and resume, and time running on.
    BoardController& board = f.board();
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded here and the condition below protects the indexing.
    EXPECT_GE(board.matchableTileList.size(), 2u) << "the script plays a real match";
    if (board.matchableTileList.size() >= 2) {
        // Both pointers are taken before the first tap, since the board may change the list once
        // tiles are selected or removed.
        GameTile* a = board.matchableTileList[0];
        GameTile* b = board.matchableTileList[1];
        f.TapCell(a->column, a->row);
        note();
        f.TapCell(b->column, b->row);
        note();
    }
    Watch(f, 2.0f, note);
    // Calls the pause handler by name with no delay, so this step does not depend on a tap landing
    // on the button.
    Helper::GetCurrentTileContainer()->Invoke("PauseBtnClick", 0);
    Watch(f, 1.0f, note);
    Watch(f, 4.0f, note);
    return story;
}

TEST(ReducedMotion, EveryTimingOfPlayStaysTheSame) {
    const std::vector<std::string> full = PlayScript(false);
    const std::vector<std::string> still = PlayScript(true);
    // Equal lengths make the shared index below valid. The comparison then stops at the first
    // differing frame, the useful one, since later differences usually follow from it.
    ASSERT_EQ(full.size(), still.size());
    for (size_t i = 0; i < full.size(); ++i) ASSERT_EQ(full[i], still[i]) << "frame " << i;
    // Two stories in which nothing happened would also be equal, so this and the star check prove
    // that the script really played.
    EXPECT_NE(full.front(), full.back()) << "the script should see time pass";
    // Finds the second space and converts what follows. In a line such as "0 1:25 3 34", the
    // spaces are at 1 and 6, so the text from 7 starts with "3" and std::stoi stops at the next
    // space, giving 3 stars.
    EXPECT_GT(std::stoi(full.back().substr(full.back().find(' ', full.back().find(' ') + 1) + 1)), 0)
        << "stars were counted";
}

TEST(ReducedMotion, TheChoiceIsKeptUnderItsOwnKeyAndOutranksTheSystem) {
    MemoryPreferences store;
    // The setting is static and may carry a choice from an earlier test, so it is cleared before
    // the default is checked.
    MotionSetting::Reset();
    EXPECT_FALSE(MotionSetting::Reduced()) << "off by default";
    MotionSetting::SetSystemPrefersReduced(true);
    EXPECT_TRUE(MotionSetting::Reduced()) << "the system's wish with no choice stored";
    // The number has to change with the choice, so code that remembers the last one it saw can
    // tell that the setting is different.
    const unsigned before = MotionSetting::Generation();
    MotionSetting::Choose(false, &store);
    EXPECT_FALSE(MotionSetting::Reduced());
    EXPECT_NE(MotionSetting::Generation(), before);
    EXPECT_EQ(store.GetFloat("reducedMotion"), 0.0f);
    EXPECT_FALSE(store.HasKey("sav")) << "the player record is not touched";
    MotionSetting::Reset();
    MotionSetting::Choose(true, &store);
    // Forgets the choice held in memory, so that the value checked after Load has to come from the
    // store.
    MotionSetting::Reset();
    MotionSetting::Load(&store);
    EXPECT_TRUE(MotionSetting::Reduced()) << "read back at start-up";
    // Leaves no choice behind for tests that run later in the same process.
    MotionSetting::Reset();
}

}  // namespace
}  // namespace tp::testing
