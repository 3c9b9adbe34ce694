/*
 * Reduces each draw item, and the frame's size and camera, to a 64-bit value that can be compared
 * with an earlier one.
 */
#include "render/Fingerprint.h"

#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"

namespace tp::render {

namespace {
// The cast is unchecked, so `Drawable` must be the component's real type; HashItem relies on
// `kind` for that.
template <class Drawable>
void HashDrawable(const Component* component, Hasher& h) {
    HashShown(*static_cast<const Drawable*>(component), h);
}
}  // namespace

uint64_t HashItem(const DrawItem& item) {
    Hasher h;
    const Transform& t = item.component->transform();
    h(item.component, item.world, t.size, t.pivot);
    switch (item.kind) {
        case DrawItem::Kind::Sprite:
            HashDrawable<SpriteRenderer>(item.component, h);
            break;
        case DrawItem::Kind::Image:
            HashDrawable<Image>(item.component, h);
            break;
        case DrawItem::Kind::Text:
            HashDrawable<Text>(item.component, h);
            break;
        case DrawItem::Kind::Line:
            HashDrawable<LineRenderer>(item.component, h);
            break;
    }
    return h.h;
}

uint64_t HashFrame(Engine& engine, int width, int height) {
    Hasher h;
    Camera* camera = engine.mainCamera();
    h(width, height, camera);
    // The null pointer is already hashed, so a frame without a camera still differs from one with
    // a camera.
    if (!camera) return h.h;
    Vec3 c = camera->transform().position();
    h(camera->backgroundColor, camera->UnitsPerPixel(), c.x, c.y);
    return h.h;
}

}  // namespace tp::render
