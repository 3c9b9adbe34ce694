/*
 * Turns a press meant for an on-screen button into the same test a tap goes through. The button's
 * centre is projected to a screen pixel, ButtonUnderPoint is asked what a tap there would hit, and
 * the click runs when the answer is this button.
 */
#include "platform/render/PressButton.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Raycast.h"
#include "platform/render/Renderers.h"

namespace tp {

Vec2 ButtonCentreOnScreen(const Engine& engine, const Button& button) {
    const Transform& t = button.gameObject()->transform();
    const Rect rect = t.LocalRect();
    const Vec3 world = t.TransformPoint({rect.x + rect.width / 2, rect.y + rect.height / 2, 0});
    const Camera* camera = engine.mainCamera();
    // Without a main camera the world point stands in for the pixel; WouldTapReach still answers
    // false then, because RaycastTop finds nothing.
    const Vec3 screen = camera ? camera->WorldToScreenPoint(world) : world;
    return {screen.x, screen.y};
}

bool WouldTapReach(Engine& engine, const Button& button) {
    if (!button.interactable || !button.isActiveAndEnabled()) return false;
    return ButtonUnderPoint(engine, ButtonCentreOnScreen(engine, button)) == &button;
}

bool PressButton(Engine& engine, Button& button) {
    if (!WouldTapReach(engine, button)) return false;
    button.Click();
    return true;
}

}  // namespace tp
