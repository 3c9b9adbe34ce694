#include "popups/LevelCompletePanel.h"

#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "popups/UiEffects.h"

namespace tp {

namespace {
void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void LevelCompletePanel::ResetContents() {
    Show(levelCompleteContent, false);
    Show(rateContent, false);
    Show(shareContent, false);
}

void LevelCompletePanel::ShowView(GameObject* view) {
    ResetContents();
    if (!view) return;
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

void LevelCompletePanel::ResetRateContent() {
    Show(likeThisTxObj, true);
    Show(thankTxObj, false);
    if (submitBtn) {
        submitBtn->gameObject()->SetActive(true);
        if (auto* button = submitBtn->gameObject()->GetComponent<Button>()) button->interactable = false;
    }
    Show(closeBtnObj, true);
    for (GameObject* star : starsObjArr)
        if (Image* image = star ? star->GetComponent<Image>() : nullptr) image->sprite = emptyStarSprite;
}

}  // namespace tp
