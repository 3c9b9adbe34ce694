/*
 * Plays the game through its headless front end, with random choices and game both started from
 * one seed. The constructor builds the fixture, sets the starting levels and attaches the
 * invariant checker; Run then loops over Act, ScreensNow and the checker's Check, gathering counts
 * and failure lines in a report. Act draws one action, and the taps among them go through the same
 * screen or world input before stepping a frame. Tap helpers that find no target fall back to a
 * tap at a random point, so an action's name tells what was drawn, not always what was hit.
 */
#include "Monkey.h"

#include <deque>

#include "Invariants.h"
#include "board/BoardController.h"
#include "board/GameTile.h"
#include "board/Props.h"
#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "platform/GameObject.h"
#include "platform/render/PressButton.h"
#include "platform/render/Renderers.h"
#include "popups/LevelCompletePanel.h"
#include "popups/PopUp.h"
#include "screens/BackKey.h"
#include "screens/GameTutorial.h"
#include "screens/GameUI.h"
#include "screens/MainSceneUI.h"
#include "support/GameFixture.h"
#include "testing/RecordingServices.h"

namespace tp {

namespace {
constexpr float kFrame = 1.0f / 60.0f;
constexpr size_t kMaxFailuresKept = 20;
constexpr size_t kTrailLength = 8;

// The buttons a tap at their centre would click now (not under a cover, shown, interactable).
void CollectButtons(Engine& engine, GameObject* o, std::vector<Button*>& out) {
    // A hidden or destroyed object ends the descent here, so its children are not visited either.
    if (!o->activeSelf() || o->destroyed()) return;
    if (auto* b = o->GetComponent<Button>(); b && WouldTapReach(engine, *b)) out.push_back(b);
    for (const auto& c : o->children()) CollectButtons(engine, c.get(), out);
}

// Null counts as not shown, so callers can pass optional panels unchecked. Activity is tested
// through the parents too: an active panel under a hidden one is not shown.
bool Shown(const Component* c) {
    return c && c->gameObject()->activeInHierarchy();
}
bool Shown(const GameObject* o) {
    return o && o->activeInHierarchy();
}
}  // namespace

Monkey::Monkey(uint64_t seed) : random_(seed) {
    game_ = std::make_unique<testing::GameFixture>(seed);
    // The record it starts from: a fresh one for some seeds (the tutorials), levels further on for the others
    // (the clock, bombs, generated levels).
    PlayerData& record = game_->gd().currentPlayerData;
    for (int mode = 0; mode < 2; ++mode) {
        // Each mode draws on its own: one time in three level 1, otherwise 1 + (0 to 149), that is
        // 1 to 150.
        const int32_t level = Pick(3) == 0 ? 1 : static_cast<int32_t>(1 + Pick(150));
        if (mode == 0)
            record.lv(level);
        else
            record.lvC(level);
    }
    // The checker keeps a reference to the headless game, so it is made after game_; being
    // declared after it as well, it is destroyed first.
    invariants_ = std::make_unique<GameInvariants>(game_->headless());
}

// Defined here because the header only forward-declares the types held by the unique_ptr members,
// and deleting them needs the full types.
Monkey::~Monkey() = default;

float Monkey::Uniform(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random_);
}
size_t Monkey::Pick(size_t n) {
    // For n = 0 the bound n - 1 would wrap to the largest size_t. The 0 returned instead is no
    // valid index into an empty list, so callers check for emptiness first.
    return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random_);
}

void Monkey::Wait(float seconds, float dt) {
    game_->headless().Step(seconds, dt);
}

void Monkey::TapButton() {
    std::vector<Button*> buttons;
    for (const auto& root : game_->engine().roots()) CollectButtons(game_->engine(), root.get(), buttons);
    if (buttons.empty()) return TapAnywhere();
    const Button* b = buttons[Pick(buttons.size())];
    game_->headless().TapScreen(ButtonCentreOnScreen(game_->engine(), *b));  // a cover over it takes the tap
    game_->headless().StepFrame(kFrame);
}

bool Monkey::TapWhereTheHandPoints() {
    GameData* gd = GameData::instance;
    GameTutorial* tutorial = gd ? gd->gameTutorial : nullptr;
    if (!tutorial || !tutorial->isTutorialMode || !gd->gameUI) return false;
    // The marked objects are the board's tiles and the HUD's prop buttons (the tutorial's own list may
    // name tiles already gone, so it is not read).
    GameUI& ui = *gd->gameUI;
    for (const Prop& prop : Props()) {
        // The prop table holds pointers to GameUI members, so this reads that prop's button object
        // from the live HUD.
        GameObject* o = ui.*prop.button;
        const Button* b = o ? o->GetComponent<Button>() : nullptr;
        if (!b || !o->activeInHierarchy() || !o->GetComponent<TutorialClickObj>()) continue;
        game_->headless().TapScreen(ButtonCentreOnScreen(game_->engine(), *b));
        game_->headless().StepFrame(kFrame);
        return true;
    }
    // The cast gives null when the current container is not a board, and the caller then tries its
    // other targets.
    auto* board = dynamic_cast<BoardController*>(Helper::GetCurrentTileContainer());
    if (!board || !board->isActiveAndEnabled()) return false;
    for (GameTile* t : board->tileArr) {
        if (!t || !t->gameObject()->GetComponent<TutorialClickObj>()) continue;
        game_->headless().TapWorld(t->transform().position());
        game_->headless().StepFrame(kFrame);
        return true;
    }
    return false;
}

void Monkey::TapTile(bool hinted) {
    if (hinted && TapWhereTheHandPoints()) return;
    auto* board = dynamic_cast<BoardController*>(Helper::GetCurrentTileContainer());
    if (!board || !board->isActiveAndEnabled() || board->tileArr.empty()) return TapAnywhere();
    std::vector<GameTile*> tiles;
    if (hinted) {
        // The next tile of the set a hint would show that is not selected yet.
        for (GameTile* t : board->GetMatchableTileList())
            if (t && !t->IsSelected() && !t->isCleaning) tiles.push_back(t);
        // Keeping just the first makes successive hinted taps work through the set, as a tile
        // already selected is skipped next time.
        if (!tiles.empty()) tiles.resize(1);
    }
    // Reached for a plain tap, and for a hinted one when the hint set offers nothing to tap. Tiles
    // being removed are candidates too; only empty cells are left out.
    if (tiles.empty())
        for (GameTile* t : board->tileArr)
            if (t) tiles.push_back(t);
    if (tiles.empty()) return TapAnywhere();
    const GameTile* t = tiles[Pick(tiles.size())];
    // The point comes from the tile's column and row, not its current transform, and is local to
    // the board until TransformPoint makes it a world position.
    game_->headless().TapWorld(
        board->transform().TransformPoint(board->GetLocalPostionByTilePos({t->column, t->row})));
    game_->headless().StepFrame(kFrame);
}

void Monkey::TapAnywhere() {
    const ScreenInfo& screen = game_->engine().screen();
    game_->headless().TapScreen(
        {Uniform(0, static_cast<float>(screen.width)), Uniform(0, static_cast<float>(screen.height))});
    game_->headless().StepFrame(kFrame);
}

void Monkey::AnswerAds() {
    auto& ads = Recording<RecordingRewardedAds>(game_->headless().services().ads);
    // The answer is drawn without asking what the service is waiting for, and results are ignored.
    // The two scripted cases pass true three times in four.
    switch (Pick(6)) {
        case 0:
            ads.FinishInitialize();
            break;
        case 1:
            ads.FinishLoad();
            break;
        case 2:
            ads.FinishShow();
            break;
        case 3:
            ads.CloseAd();
            break;
        case 4:
            ads.ScriptLoad(Pick(4) != 0);
            break;
        default:
            ads.ScriptShow(Pick(4) != 0);
            break;
    }
    game_->headless().StepFrame(kFrame);
}

std::string Monkey::Act() {
    Engine& engine = game_->engine();
    // The limits below are cumulative: a roll of 50 fails 12 and 47 but is under 60, so it taps a
    // plain tile. Changing one limit also changes the share of the next action.
    const size_t roll = Pick(100);
    if (roll < 12) {
        TapButton();
        return "tap a button";
    }
    if (roll < 47) {
        TapTile(true);
        return "tap a hinted tile";
    }
    if (roll < 60) {
        TapTile(false);
        return "tap a tile";
    }
    if (roll < 65) {
        TapAnywhere();
        return "tap anywhere";
    }
    if (roll < 67) {
        PressBackKey(engine);
        game_->headless().StepFrame(kFrame);
        return "back key";
    }
    if (roll < 85) {
        Wait(Uniform(kFrame, 0.6f), kFrame);
        return "short wait";
    }
    if (roll < 88) {
        // At this coarse step 120 seconds take about 480 frames, against 7200 at kFrame.
        Wait(Uniform(1.0f, 120.0f), 0.25f);  // long enough for the clock and the bombs to run out
        return "long wait";
    }
    if (roll < 91) {
        engine.SetApplicationPaused(true);
        Wait(Uniform(kFrame, 0.5f), kFrame);
        engine.SetApplicationPaused(false);
        // One frame after resuming, so the checks see the game running again.
        game_->headless().StepFrame(kFrame);
        return "app to the background and back";
    }
    AnswerAds();
    return "ad service answers";
}

std::vector<std::string> Monkey::ScreensNow() {
    std::vector<std::string> screens;
    GameData* gd = GameData::instance;
    GameUI* ui = gd ? gd->gameUI : nullptr;
    if (!ui) return screens;
    if (Shown(ui->mainSceneObj)) {
        screens.push_back("main menu");
        if (auto* menu = ui->mainSceneObj->GetComponentInChildren<MainSceneUI>(true)) {
            // Despite its name, isFolded is true while the settings are folded out.
            if (menu->isFolded) screens.push_back("main menu settings");
            if (Shown(menu->levelCompletePanel)) screens.push_back("main menu rating and sharing");
        }
    }
    if (Shown(ui->tileContainer)) screens.push_back("Link level");
    if (Shown(ui->tileContainerClassic)) screens.push_back("Classic level");
    if (gd->gameTutorial && gd->gameTutorial->isTutorialMode) screens.push_back("tutorial");
    const std::pair<const PopUp*, const char*> panels[] = {
        {ui->levelCompletePanel, "level complete panel"},
        {ui->timeUpPanel, "time up panel"},
        {ui->gamePausePanel, "pause panel"},
        {ui->bombExplodePanel, "bomb exploded panel"},
        {ui->getPropRewardPanel, "prop reward panel"},
    };
    for (const auto& [panel, name] : panels)
        if (Shown(panel)) screens.push_back(name);
    // These views are listed in addition to the panel that holds them.
    if (LevelCompletePanel* p = ui->levelCompletePanel; Shown(p)) {
        if (Shown(p->rateContent)) screens.push_back("rating view");
        if (Shown(p->shareContent)) screens.push_back("sharing view");
    }
    if (Recording<RecordingRewardedAds>(game_->headless().services().ads).IsShowing())
        screens.push_back("rewarded ad");
    if (Shown(ui->saveNotice)) screens.push_back("save notice");
    return screens;
}

MonkeyReport Monkey::Run(uint64_t actions, bool keepGoing) {
    MonkeyReport report;
    // Frames and time are reported as differences from here, leaving out what the engine ran
    // before this call.
    const uint64_t firstFrame = game_->engine().frameCount();
    const double firstTime = game_->engine().time();
    std::deque<std::string> trail;  // the last few actions, with the screens they ended on
    for (uint64_t n = 1; n <= actions; ++n) {
        const std::string kind = Act();
        ++report.actions;
        report.kinds[kind] += 1;
        std::string step = kind + " ->";
        for (const std::string& s : ScreensNow()) {
            report.screens[s] += 1;
            step += " [" + s + "]";
        }
        // Added before the check, so a failure's trail ends with the action that broke the rule.
        trail.push_back(step);
        if (trail.size() > kTrailLength) trail.pop_front();
        const std::vector<std::string> broken = invariants_->Check();
        if (broken.empty()) continue;
        // Counts actions, not rules, and goes on after the list of lines is full: 25 failing
        // actions with one broken rule each give 25 here and 20 lines.
        ++report.failedActions;
        for (const std::string& rule : broken) {
            if (report.failures.size() >= kMaxFailuresKept) break;
            std::string line = "action " + std::to_string(n) + " (" + kind + "): " + rule + "; after:";
            for (const std::string& t : trail) line += " | " + t;
            report.failures.push_back(line);
        }
        if (!keepGoing) break;
    }
    report.frames = game_->engine().frameCount() - firstFrame;
    report.gameSeconds = game_->engine().time() - firstTime;
    // This total is kept by the checker since the monkey was built, not counted from the start of
    // this call.
    report.levelsCompleted = invariants_->levelsCompleted();
    return report;
}

}  // namespace tp
