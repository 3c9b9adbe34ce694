/*
 * Resolves a screen point to the button it would click. RaycastTop walks the draw list from its
 * end, so the element drawn last is tested first, and ButtonUnderPoint then looks for a button
 * from that one element upwards. DispatchClick adds the click itself.
 */
#include "platform/render/Raycast.h"

#include <vector>

#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderers.h"

namespace tp {

Graphic* RaycastTop(Engine& engine, Vec2 screen) {
    Camera* camera = engine.mainCamera();
    if (!camera) return nullptr;
    Vec3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    // Kept between calls so that its storage is reused; BuildDrawList refills it before each walk.
    static thread_local std::vector<DrawItem> items;
    BuildDrawList(engine, items);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->kind != DrawItem::Kind::Image && it->kind != DrawItem::Kind::Text) continue;
        auto* g = static_cast<Graphic*>(it->component);
        if (!g->raycastTarget) continue;
        // The rectangle is in the element's own space, so the point is mapped back through the
        // inverse, which handles rotation and scale too.
        Vec3 local = it->world.Inverse().Apply(world);
        if (g->transform().LocalRect().Contains({local.x, local.y})) return g;
    }
    return nullptr;
}

Button* ButtonUnderPoint(Engine& engine, Vec2 screen) {
    Graphic* top = RaycastTop(engine, screen);
    if (!top) return nullptr;
    Button* button = top->gameObject()->GetComponentInParent<Button>();
    // A button that cannot be clicked still ends the search: nothing beneath it is tried.
    if (!button || !button->interactable || !button->isActiveAndEnabled()) return nullptr;
    return button;
}

Button* DispatchClick(Engine& engine, Vec2 screen) {
    Button* button = ButtonUnderPoint(engine, screen);
    if (!button) return nullptr;
    button->Click();
    return button;
}

}  // namespace tp
