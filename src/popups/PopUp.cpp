/*
 * Pops a panel in when it is enabled and out when Close() is called; the end of the pop-out hides
 * the object, then runs the close actions. Pop-outs under way stay in closing_, where IsClosing()
 * tests them and FinishClosing() ends them early.
 */
#include "popups/PopUp.h"

#include "platform/GameObject.h"
#include "platform/tween/TweenShortcuts.h"

namespace tp {

void PopUp::OnEnable() {
    transform().localScale = {0, 0, 1};
    DOScale(transform(), Vec3{1, 1, 1}, 0.4f).SetEase(Ease::OutBack);
    isQuit = false;
}

bool PopUp::IsClosing() const {
    if (!gameObject()->activeSelf()) return false;
    for (const Sequence& seq : closing_)
        if (seq.IsActive()) return true;
    return false;
}

void PopUp::FinishClosing() {
    if (!IsClosing()) return;
    // The first pop-out to end runs the close actions; the others would only find them gone.
    std::vector<Sequence> running = std::move(closing_);
    closing_.clear();
    for (Sequence& seq : running) seq.Kill(true);
}

void PopUp::Close() {
    std::erase_if(closing_, [](const Sequence& seq) { return !seq.IsActive(); });
    Sequence seq = MakeSequence();
    seq.Append(DOScale(transform(), Vec3{0, 0, 1}, 0.4f).SetEase(Ease::InBack));
    seq.AppendCallback([this] {
        gameObject()->SetActive(false);
        if (closeAct.empty()) return;
        // Moved to a local list first, so an action that adds to closeAct does not disturb this
        // loop.
        auto actions = std::move(closeAct);
        closeAct.clear();
        for (auto& act : actions)
            if (act) act();
    });
    seq.SetLink(LifetimeToken());
    closing_.push_back(seq);
}

}  // namespace tp
