/*
 * Fades an image between clear and coverColor in 0.4 seconds. Open and Close both drop the running
 * fade first, so the two never compete for the colour, and Close ends in one shared step whether
 * animated or immediate.
 */
#include "popups/BlackConver.h"

#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "platform/tween/TweenShortcuts.h"

namespace tp {

namespace {
// Compares squared distance, so 1e-10 means 1e-5 in colour space; one channel off by 0.001 gives
// 1e-6 and is not black.
bool IsOpaqueBlack(Color c) {
    const Color k = Color::Black();
    const float d = (c.r - k.r) * (c.r - k.r) + (c.g - k.g) * (c.g - k.g) + (c.b - k.b) * (c.b - k.b) +
                    (c.a - k.a) * (c.a - k.a);
    return d < 1e-10f;
}
}  // namespace

Image* BlackConver::image() {
    return gameObject()->GetComponent<Image>();
}

void BlackConver::Awake() {
    // Opaque black counts as not set, and the image's own colour is taken instead.
    if (IsOpaqueBlack(coverColor))
        if (Image* img = image()) coverColor = img->color;
}

void BlackConver::ClearSequence() {
    // Killing without completing means an interrupted close never runs its closeAct.
    if (closeSe.IsActive()) closeSe.Kill(false);
    if (openSe.IsActive()) openSe.Kill(false);
    closeSe = {};
    openSe = {};
}

void BlackConver::Open() {
    ClearSequence();
    Image* img = image();
    if (!img) return;
    img->color = Color::Clear();
    openSe = DOColor(*img, coverColor, 0.4f);
}

void BlackConver::Close(bool isSetActive, std::function<void()> closeAct, bool immediately) {
    ClearSequence();
    Image* img = image();
    Ref<BlackConver> self = RefTo(this);
    // If the cover is destroyed first, closeAct is skipped as well.
    auto finish = [self, isSetActive, act = std::move(closeAct)] {
        BlackConver* cover = self.get();
        if (!cover) return;
        cover->gameObject()->SetActive(isSetActive);
        if (act) act();
    };
    if (immediately || !img) {
        if (img) img->color = Color::Clear();
        finish();
        return;
    }
    closeSe = MakeSequence();
    closeSe.Append(DOColor(*img, Color::Clear(), 0.4f)).AppendCallback(finish).SetLink(LifetimeToken());
}

}  // namespace tp
