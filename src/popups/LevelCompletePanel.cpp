/*
 * Turns the finished level's stars and seconds left into a bar that grants a prop at each reward
 * node it reaches, and swaps between the summary, rating and sharing views. Init works out the
 * progress and, after a short delay, builds one sequence in which bar movements from BarMoveToNode
 * alternate with GrantReward callbacks. Delayed work holds a Ref to the panel and looks it up
 * again, since the panel may be gone by then. Next and Restart share isQuit, so just the first to
 * get through acts. With isForMainSceneUI set there is no summary to return to, and leaving the
 * rating or sharing view closes the panel.
 */
#include "popups/LevelCompletePanel.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "board/BoardOperations.h"
#include "board/Props.h"
#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/render/Renderers.h"
#include "platform/services/Services.h"
#include "platform/tween/TweenShortcuts.h"
#include "popups/UiEffects.h"
#include "screens/GameUI.h"
#include "services/AdManager.h"
#include "services/GameEvents.h"
#include "tilepath/BuildSettings.h"

namespace tp {

namespace {
constexpr float kBarSpeed = 700;     // bar units per second
constexpr float kBarDelay = 0.5f;    // from opening to the first bar movement
constexpr float kSwapTime = 0.4f;    // each half of a view change
constexpr float kThanksTime = 1.0f;  // the thank-you text stays this long
constexpr float kBarSpan =
    LevelCompletePanel::PROGRESS_BAR_MAX_WIDTH - LevelCompletePanel::PROGRESS_BAR_MIN_WIDTH;

void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

}  // namespace

// Progress 0 gives the minimum width and 1 the maximum; values between are spread evenly.
float LevelCompletePanel::BarWidth(float node) {
    return node * kBarSpan + static_cast<float>(PROGRESS_BAR_MIN_WIDTH);
}

// ---------------------------------------------------------------- opening and views

void LevelCompletePanel::OnEnable() {
    PopUp::OnEnable();
    if (!isForMainSceneUI) Init();
}

void LevelCompletePanel::ResetContents() {
    Show(levelCompleteContent, false);
    Show(rateContent, false);
    Show(shareContent, false);
}

void LevelCompletePanel::ShowView(GameObject* view) {
    ResetContents();
    if (!view) return;
    // SwapViews leaves the view it hid at zero scale, so a view shown directly must get its full
    // size back.
    view->transform().localScale = {1, 1, 1};
    view->SetActive(true);
}

void LevelCompletePanel::SwitchToLvCompletedPanel() {
    ShowView(levelCompleteContent);
}

void LevelCompletePanel::SwitchToRatePanel() {
    ResetContents();
    ResetRateContent();
    ShowView(rateContent);
}

void LevelCompletePanel::SwtichToSharePanel() {
    ShowView(shareContent);
}

// Shrinks one view away, exchanges the active states at the halfway point, then grows the other. A
// null view just leaves out its half.
void LevelCompletePanel::SwapViews(GameObject* from, GameObject* to) {
    Sequence seq = MakeSequence();
    if (from) seq.Append(DOScale(from->transform(), Vec3{0, 0, 1}, kSwapTime).SetEase(Ease::InBack));
    Ref<GameObject> fromRef = from ? from->ref() : Ref<GameObject>();
    Ref<GameObject> toRef = to ? to->ref() : Ref<GameObject>();
    seq.AppendCallback([fromRef, toRef] {
        if (GameObject* f = fromRef.get()) f->SetActive(false);
        if (GameObject* t = toRef.get()) {
            // Flattened before it is activated, so it does not flash at full size. The growing
            // tween reads its start value when the sequence reaches it, after this callback, and
            // so starts from zero.
            t->transform().localScale = {0, 0, 1};
            t->SetActive(true);
        }
    });
    if (to) seq.Append(DOScale(to->transform(), Vec3{1, 1, 1}, kSwapTime).SetEase(Ease::OutBack));
    seq.SetLink(LifetimeToken());
}

// ---------------------------------------------------------------- summary and bar

float LevelCompletePanel::Progress(int32_t stars, int32_t secondsLeft, int32_t maxTime) {
    const int32_t sum = stars + secondsLeft;
    // The bar is full when stars and seconds left add up to 2.2 times the time budget: with
    // maxTime 100, a sum of 110 gives 110 / 220 = 0.5.
    const float whole = static_cast<float>(maxTime) * 2.2f;
    // No time budget: any gain fills the bar (as the division would), none leaves it empty.
    if (!(whole > 0)) return sum > 0 ? 1.0f : 0.0f;
    const float p = static_cast<float>(sum) / whole;
    // A negative sum counts as empty and an excess as full, which keeps BarWidth between its two
    // limits.
    if (!(p > 0)) return 0;
    return p > 1 ? 1.0f : p;
}

void LevelCompletePanel::Init() {
    GameData* gd = GameData::instance;
    if (!gd) return;
    // Goes together with the reset of the bar's width below: BarMoveToNode measures its first leg
    // from lastNode.
    lastNode = 0;
    if (starTx) starTx->text = std::to_string(gd->currentLevelStar);
    if (timeTx) timeTx->text = std::to_string(gd->currentLevelTime);
    const float p = Progress(gd->currentLevelStar, gd->currentLevelTime, gd->currentLevelMaxTime);
    if (progressBar) progressBar->transform().size.x = static_cast<float>(PROGRESS_BAR_MIN_WIDTH);
    int nodesPassed = 0;
    // The sequence below visits the first nodesPassed entries, so the nodes must be in ascending
    // order. With nodes at 0.3, 0.6 and 0.9, a progress of 0.7 passes two.
    for (float node : progressBarNodeArr)
        if (node <= p) ++nodesPassed;
    const bool rated = gd->currentPlayerData.isSubmitRate;
    Show(rateBtnObj, !rated);
    Show(shareBtnObj, rated);
    // PlayTxAddAnim counts up from the text itself, so each summary has to start at zero.
    for (RewardType type : NODE_REWARDS)
        if (Text* t = this->*PropOf(type).summaryTx) t->text = "0";

    Ref<LevelCompletePanel> self = RefTo(this);
    Helper::DW(kBarDelay, [self, nodesPassed, p] {
        LevelCompletePanel* panel = self.get();
        if (!panel) return;
        Sequence seq = MakeSequence();
        for (int k = 0; k < nodesPassed; ++k) {
            seq.Append(panel->BarMoveToNode(panel->progressBarNodeArr[static_cast<size_t>(k)]));
            seq.AppendCallback([self, k] {
                if (LevelCompletePanel* pn = self.get()) pn->GrantReward(k);
            });
        }
        // The last leg runs from the last node reached to the progress itself, such as 0.6 to 0.7;
        // it has no length when they are equal.
        seq.Append(panel->BarMoveToNode(p));
        seq.SetLink(panel->LifetimeToken());
    });

    // Placed at the centre; this build shows no promotion card.
    Vec3& pos = transform().localPosition;
    pos = {0, 0, pos.z};
}

// lastNode moves on when the tween is built, not when it plays, so calls must come in the order
// the bar travels. Duration follows distance: 350 units take 0.5 s.
Tween LevelCompletePanel::BarMoveToNode(float node) {
    const float to = BarWidth(node);
    const float from = BarWidth(lastNode);
    lastNode = node;
    // Without a bar, an interval of the same length keeps the rewards at their usual times.
    if (!progressBar) return MakeSequence().AppendInterval(std::fabs(from - to) / kBarSpeed);
    Transform& bar = progressBar->transform();
    return DOSize(bar, Vec2{to, bar.size.y}, std::fabs(from - to) / kBarSpeed);
}

void LevelCompletePanel::GrantReward(int step) {
    GameData* gd = GameData::instance;
    if (!gd) return;
    // A node beyond the end of NODE_REWARDS grants nothing.
    if (step < 0 || step >= static_cast<int>(std::size(NODE_REWARDS))) return;
    const Prop& prop = PropOf(NODE_REWARDS[static_cast<size_t>(step)]);
    PlayTxAddAnim(this->*prop.summaryTx);
    AddPropCount(prop, gd->currentPlayerData, 1);
    if (gameUI) gameUI->UpdatePropTx(prop);
}

void LevelCompletePanel::PlayTxAddAnim(Text* text) {
    if (!text) return;
    int value = 0;
    // The label is the only store of this count. Text that is no number, or one too large for an
    // int, throws and counts as 0, so the label then shows 1.
    try {
        value = std::stoi(text->text);
    } catch (...) {
        value = 0;
    }
    text->text = std::to_string(value + 1);
    if (GameData::instance) GameData::instance->PlaySound("scored", 1, false);
    Transform& t = text->transform();
    Sequence seq = MakeSequence();
    seq.Append(DOScale(t, Vec3{1.5f, 1.5f, 1}, 0.1f).SetEase(Ease::OutBack));
    seq.Append(DOScale(t, Vec3{1, 1, 1}, 0.2f));
    seq.SetLink(text->LifetimeToken());
}

// ---------------------------------------------------------------- Next and Restart

void LevelCompletePanel::NextBtnClick() {
    Helper::ShowAdWork([self = RefTo(this)] {
        LevelCompletePanel* p = self.get();
        // A second press may already be waiting behind the ad work; isQuit drops it, whichever of
        // the two buttons it came from.
        if (!p || p->isQuit) return;
        p->isQuit = true;
        p->Close();
        GameData* gd = GameData::instance;
        if (!gd) return;
        // The index moves on before the board is asked to set up its tiles again.
        gd->currentLvIndex = PlayerData::NextLevel(gd->currentLvIndex);
        Log::Info("NextBtnClick:" + std::to_string(gd->currentLvIndex));
        AskCurrentBoard({BoardOp::ReSetupTile});
    });
}

void LevelCompletePanel::RestartBtnClick() {
    Helper::ShowAdWork([self = RefTo(this)] {
        LevelCompletePanel* p = self.get();
        if (!p || p->isQuit) return;
        p->isQuit = true;
        p->Close();
        Log::Info("RestartBtnClick");
        AskCurrentBoard({BoardOp::ReSetupTile});
        // The panel closes and the board is asked even without game data; just the saving depends
        // on it.
        GameData* gd = GameData::instance;
        if (!gd) return;
        Helper::CurrentSaveLv(gd->currentLvIndex);
        gd->SavePlayerData();
    });
}

void LevelCompletePanel::RateBtnClick() {
    // Done while the view is still hidden, so it grows in with empty stars and a disabled submit
    // button.
    ResetRateContent();
    SwapViews(levelCompleteContent, rateContent);
}

void LevelCompletePanel::ShareBtnClick() {
    SwapViews(levelCompleteContent, shareContent);
}

// ---------------------------------------------------------------- rating

void LevelCompletePanel::SetSubmitInteractable(bool on) {
    if (!submitBtn) return;
    // Both flags must agree: StarsBtnClick reads isBtnEnable to decide whether the button still
    // needs enabling.
    submitBtn->isBtnEnable = on;
    if (auto* button = submitBtn->gameObject()->GetComponent<Button>()) button->interactable = on;
    Image* image = submitBtn->gameObject()->GetComponent<Image>();
    if (image && image->sprite) image->color = on ? Color::White() : submitBtn->disableColor;
}

// Undoes what SubmitBtnClick hid or showed. rateStar can keep its old value, because submit stays
// disabled until StarsBtnClick counts it afresh.
void LevelCompletePanel::ResetRateContent() {
    Show(likeThisTxObj, true);
    Show(thankTxObj, false);
    if (submitBtn) submitBtn->gameObject()->SetActive(true);
    Show(closeBtnObj, true);
    SetSubmitInteractable(false);
    for (GameObject* star : starsObjArr)
        if (Image* image = star ? star->GetComponent<Image>() : nullptr) image->sprite = emptyStarSprite;
}

void LevelCompletePanel::StarsBtnClick(GameObject* clickStarObj) {
    rateStar = 0;
    bool past = false;
    for (GameObject* star : starsObjArr) {
        if (!star) continue;
        Image* image = star->GetComponent<Image>();
        if (!past) {
            if (image) image->sprite = fullStarSprite;
            rateStar += 1;
        } else if (image) {
            image->sprite = emptyStarSprite;
        }
        // Set after the star is filled, so the pressed star counts too: pressing the third fills
        // three and gives rateStar 3.
        if (star == clickStarObj) past = true;
    }
    if (submitBtn && !submitBtn->isBtnEnable) SetSubmitInteractable(true);
}

void LevelCompletePanel::SubmitBtnClick() {
    // Four stars or more also open the store page. A failure there is merely logged, and the
    // thanks follow either way.
    if (rateStar >= 4) {
        Services* services = engine().services();
        if (services && services->urlOpener && !services->urlOpener->Open(settings::kStoreLink))
            Log::Warning("the store page did not open");
    }
    // Submit and close both disappear, so neither can be pressed while the thank-you text waits to
    // close the view.
    if (submitBtn) submitBtn->gameObject()->SetActive(false);
    Show(closeBtnObj, false);
    Show(thankTxObj, true);
    Show(likeThisTxObj, false);
    Ref<LevelCompletePanel> self = RefTo(this);
    Helper::DW(kThanksTime, [self] {
        if (LevelCompletePanel* panel = self.get()) panel->CloseRateContent();
    });
    // Makes the next Init offer the share button in place of the rate button.
    if (GameData::instance) GameData::instance->currentPlayerData.isSubmitRate = true;
}

void LevelCompletePanel::CloseRateContent() {
    if (isForMainSceneUI) {
        Close();
        return;
    }
    SwapViews(rateContent, levelCompleteContent);
}

// ---------------------------------------------------------------- sharing

void LevelCompletePanel::ShareContentShareBtnClick() {
    Helper::ShareGame();
    // Sharing leaves the view by the same route as its close button.
    ShareContentCloseBtn();
}

void LevelCompletePanel::ShareContentCloseBtn() {
    if (isForMainSceneUI) {
        Close();
        return;
    }
    CloseShareContent();
}

void LevelCompletePanel::CloseShareContent() {
    SwapViews(shareContent, levelCompleteContent);
}

}  // namespace tp
