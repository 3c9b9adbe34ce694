#include "screens/FocusRing.h"

#include <limits>
#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"

namespace tp {
namespace {

constexpr int kBands = 3;  // dark outside, light, dark inside
constexpr int kSides = 4;  // bottom, top, left, right

Color BandColour(int band) {
    return band == 1 ? FocusRing::kLight : FocusRing::kDark;
}

}  // namespace

void FocusRing::Build() {
    GameObject* root = engine_.CreateObject("FocusRing");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->renderMode = Canvas::RenderMode::Overlay;
    canvas->sortingOrder = std::numeric_limits<int>::max();
    for (int band = 0; band < kBands; ++band)
        for (int side = 0; side < kSides; ++side) {
            GameObject* bar = engine_.CreateObject("Band" + std::to_string(band * kSides + side), root);
            auto* image = bar->AddComponent<Image>();
            image->color = BandColour(band);
            image->raycastTarget = false;  // the ring is never in the way of a tap
        }
    object_ = root->ref();
}

void FocusRing::Place(Rect outer) {
    GameObject* root = object_.get();
    if (!root) return;
    outer_ = outer;
    // The root stands at the ring's centre with the ring's size; the bands are placed around it.
    root->transform().localPosition = {outer.x + outer.width / 2, outer.y + outer.height / 2, 0};
    root->transform().size = {outer.width, outer.height};
    for (int band = 0; band < kBands; ++band) {
        const float inset = kBand * static_cast<float>(band);
        const float x = -outer.width / 2 + inset, y = -outer.height / 2 + inset;
        const float w = outer.width - 2 * inset, h = outer.height - 2 * inset;
        // The bottom and top bars run the full width; the side bars fit between them.
        const Rect bars[kSides] = {{x, y, w, kBand},
                                   {x, y + h - kBand, w, kBand},
                                   {x, y + kBand, kBand, h - 2 * kBand},
                                   {x + w - kBand, y + kBand, kBand, h - 2 * kBand}};
        for (int side = 0; side < kSides; ++side) {
            Transform& t = root->children()[static_cast<size_t>(band * kSides + side)]->transform();
            const Rect& r = bars[side];
            t.localPosition = {r.x + r.width / 2, r.y + r.height / 2, 0};
            t.size = {r.width, r.height};
        }
    }
    root->SetActive(true);
}

void FocusRing::Follow(const KeyFocus::Target* target) {
    if (!target) {
        Hide();
        return;
    }
    // A ring of three bands needs room inside it; a tile's ring lies just within its cell, so it never
    // covers a neighbour.
    const float out = target->button.get() ? kButtonGap + kBands * kBand : 0;
    Rect outer{target->world.x - out, target->world.y - out, target->world.width + 2 * out,
               target->world.height + 2 * out};
    const float least = 2 * kBands * kBand + 2;
    if (outer.width < least) outer.x -= (least - outer.width) / 2, outer.width = least;
    if (outer.height < least) outer.y -= (least - outer.height) / 2, outer.height = least;
    if (!object_.get()) Build();
    if (shown() && outer == outer_) return;  // unchanged: the picture stays as it is
    Place(outer);
}

void FocusRing::Hide() {
    if (GameObject* root = object_.get(); root && root->activeSelf()) root->SetActive(false);
}

bool FocusRing::shown() const {
    const GameObject* root = object_.get();
    return root && root->activeSelf();
}

}  // namespace tp
