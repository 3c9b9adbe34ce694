/*
 * Keeps the visible page, its tab and the looping example in step with `page`. Enabling the panel
 * and flipping the motion switch both end in ShowPage, which sets up the page and then calls
 * StartExample. The drawing is a single endless sequence in exampleSe, killed before a new one is
 * built and when the panel is disabled.
 */
#include "popups/HowToPlayPanel.h"

#include "game_data/MotionSetting.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "platform/tween/TweenShortcuts.h"

namespace tp {
namespace {

void SetFill(const std::vector<Image*>& segments, float amount) {
    for (Image* s : segments)
        if (s) s->fillAmount = amount;
}

}  // namespace

void HowToPlayPanel::OnEnable() {
    PopUp::OnEnable();
    ShowPage(page);
}

void HowToPlayPanel::OnDisable() {
    exampleSe.Kill();
}

void HowToPlayPanel::ShowPage(int index) {
    // An index out of range falls back to the first page, so `page` can index the arrays here and
    // in StartExample.
    page = index < 0 || index >= kPageCount ? 0 : index;
    for (int i = 0; i < kPageCount; ++i) {
        if (pages[size_t(i)]) pages[size_t(i)]->SetActive(i == page);
        // The tab of the page shown is the one not to press.
        if (tabs[size_t(i)]) tabs[size_t(i)]->interactable = i != page;
        if (tabSelectedMarks[size_t(i)]) tabSelectedMarks[size_t(i)]->SetActive(i == page);
    }
    if (calmMotionMark) calmMotionMark->SetActive(MotionSetting::Reduced());
    StartExample();
}

void HowToPlayPanel::CalmMotionBtnClick() {
    MotionSetting::Choose(!MotionSetting::Reduced(), engine().preferences());
    // Shown again so that the tick and the example follow the new choice at once.
    ShowPage(page);
}

void HowToPlayPanel::StartExample() {
    exampleSe.Kill();
    Example& example = examples[size_t(page)];
    if (MotionSetting::Reduced()) {
        SetFill(example.joined, 1);
        SetFill(example.refused, 1);
        if (example.refusedMark) example.refusedMark->SetActive(true);
        return;
    }
    // Cleared here too, because the sequence's first callback runs only at a later Step.
    SetFill(example.joined, 0);
    SetFill(example.refused, 0);
    if (example.refusedMark) example.refusedMark->SetActive(false);
    // Draw the joined path segment by segment, then the refused one up to its stop and its cross, hold,
    // and start again from empty.
    exampleSe = MakeSequence();
    exampleSe.AppendCallback([&example] {
        SetFill(example.joined, 0);
        SetFill(example.refused, 0);
        if (example.refusedMark) example.refusedMark->SetActive(false);
    });
    auto draw = [this](Image* s) {
        exampleSe.Append(
            To<float>([s] { return s->fillAmount; }, [s](float v) { s->fillAmount = v; }, 1.0f, STEP_TIME)
                .SetEase(Ease::Linear));
    };
    for (Image* s : example.joined) draw(s);
    for (Image* s : example.refused) draw(s);
    exampleSe.AppendCallback([&example] {
        if (example.refusedMark) example.refusedMark->SetActive(true);
    });
    // With three joined and two refused segments, a pass lasts 5 * 0.25 + 1.2 = 2.45 s.
    exampleSe.AppendInterval(HOLD_TIME);
    exampleSe.SetLoops(-1).SetLink(LifetimeToken());
}

}  // namespace tp
