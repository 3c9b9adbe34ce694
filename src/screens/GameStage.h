// The screen fit of the game scene: the one place that maps the 1080 x 1920 design canvas to a screen. When
// the screen is wider than 9 : 16 (its width over the safe area's height) the canvas height fills the safe
// area's height, otherwise the canvas width fills the screen's width; either way the whole canvas fits inside
// the safe area and the longer side gets the extra room. Then the HUD puts its bars at the safe area's edges
// and the board into the free area between them (GameUI::RefreshForBanner), and every full-screen background
// is stretched to cover the window. The fit runs again whenever the screen changes size or safe area (a
// resized window, a rotated phone).
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Screen.h"

namespace tp {

class CanvasScaler;
class GameObject;
class GameUI;

class GameStage : public Component {
public:
    static constexpr float DefaultScreenAspect = 0.5625f;  // 9 : 16, the shape the layout is made for

    // ---- Scene data
    CanvasScaler* canvasScaler = nullptr;  // on the main camera
    GameUI* gameUI = nullptr;              // its bars and board area follow the fit
    // Each of these keeps its shape and grows (never shrinks) to cover the whole window.
    std::vector<GameObject*> backgrounds;

    // 1 (fit to height) when the screen is wider than 9 : 16 over its safe area's height, else 0.
    static float MatchFor(const ScreenInfo& screen);

    void Start() override;
    void Update() override;
    void Fit();

private:
    ScreenInfo fitted_;
    bool hasFitted_ = false;
    std::vector<Vec2> designSizes_;  // the backgrounds' sizes as laid out
};

}  // namespace tp
