/*
 * Compares the screen with the last fitted one on each update and refits on a difference. A fit
 * sets the canvas match first, then sizes the backgrounds from the camera's view, and refreshes
 * the HUD last. Backgrounds grow from their recorded layout sizes, so repeated fits do not add up.
 */
#include "screens/GameStage.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/CanvasScaler.h"
#include "screens/GameUI.h"

namespace tp {

float GameStage::MatchFor(const ScreenInfo& screen) {
    const float width = static_cast<float>(screen.width);
    // The floor of 1 keeps the division below from hitting zero. 1080 / 1920 equals 0.5625 and
    // gives 0; 1200 / 1920 = 0.625 gives 1.
    const float safeHeight = std::max(1.0f, screen.safeArea.height);
    return width / safeHeight - DefaultScreenAspect > 0 ? 1.0f : 0.0f;
}

void GameStage::Start() {
    Fit();
}

void GameStage::Update() {
    const ScreenInfo& now = engine().screen();
    if (!hasFitted_ || now.width != fitted_.width || now.height != fitted_.height ||
        !(now.safeArea == fitted_.safeArea))
        Fit();
}

void GameStage::Fit() {
    const ScreenInfo& screen = engine().screen();
    fitted_ = screen;
    hasFitted_ = true;
    if (canvasScaler) canvasScaler->matchWidthOrHeight = MatchFor(screen);

    if (designSizes_.size() != backgrounds.size()) {
        designSizes_.clear();
        for (GameObject* o : backgrounds) designSizes_.push_back(o ? o->transform().size : Vec2{});
    }
    if (Camera* camera = engine().mainCamera()) {
        const Rect view = camera->VisibleWorldRect();
        for (size_t i = 0; i < backgrounds.size(); ++i) {
            const Vec2 design = designSizes_[i];
            if (!backgrounds[i] || design.x <= 0 || design.y <= 0) continue;
            // A 1080 x 1920 background in a 1440 x 1920 view grows by 1.33 to 1440 x 2560.
            const float grow = std::max({1.0f, view.width / design.x, view.height / design.y});
            backgrounds[i]->transform().size = design * grow;
        }
    }
    if (gameUI) gameUI->RefreshForBanner();
}

}  // namespace tp
