#include "popups/PopUp.h"

#include "platform/GameObject.h"
#include "platform/tween/TweenShortcuts.h"

namespace tp {

void PopUp::OnEnable() {
    transform().localScale = {0, 0, 1};
    DOScale(transform(), Vec3{1, 1, 1}, 0.4f).SetEase(Ease::OutBack);
    isQuit = false;
}

void PopUp::Close() {
    Sequence seq = MakeSequence();
    seq.Append(DOScale(transform(), Vec3{0, 0, 1}, 0.4f).SetEase(Ease::InBack));
    seq.AppendCallback([this] {
        gameObject()->SetActive(false);
        if (closeAct.empty()) return;
        auto actions = std::move(closeAct);
        closeAct.clear();
        for (auto& act : actions)
            if (act) act();
    });
    seq.SetLink(LifetimeToken());
}

}  // namespace tp
