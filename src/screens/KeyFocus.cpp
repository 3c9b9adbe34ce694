#include "screens/KeyFocus.h"

#include <cmath>
#include <functional>
#include <limits>

#include "board/BoardController.h"
#include "board/GameTile.h"
#include "game_data/Helper.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/PressButton.h"
#include "platform/render/Renderers.h"

namespace tp {
namespace {

void CollectButtons(Engine& engine, GameObject* o, std::vector<KeyFocus::Target>& out) {
    if (!o->activeSelf()) return;
    if (Button* button = o->GetComponent<Button>(); button && WouldTapReach(engine, *button))
        out.push_back({button->RefTo(button), {}, ButtonCentreOnScreen(engine, *button)});
    for (const auto& child : o->children()) CollectButtons(engine, child.get(), out);
}

}  // namespace

std::vector<KeyFocus::Target> KeyFocus::Targets() const {
    std::vector<Target> targets;
    for (const auto& root : engine_.roots()) CollectButtons(engine_, root.get(), targets);
    auto* board = dynamic_cast<BoardController*>(Helper::GetCurrentTileContainer());
    Camera* camera = engine_.mainCamera();
    if (board && camera && board->gameObject()->activeInHierarchy()) {
        for (GameTile* tile : board->tileArr) {
            if (!tile || tile->isCleaning) continue;
            const Vec3 at = camera->WorldToScreenPoint(tile->transform().position());
            targets.push_back({{}, tile->gameObject()->ref(), {at.x, at.y}});
        }
    }
    return targets;
}

bool KeyFocus::Same(const Target& a, const Target& b) const {
    return a.button.get() == b.button.get() && a.tile.get() == b.tile.get();
}

const KeyFocus::Target* KeyFocus::Current() {
    if (!hasCurrent_) return nullptr;
    for (const Target& t : Targets())
        if (Same(t, current_)) {
            current_ = t;  // it may have moved
            return &current_;
        }
    hasCurrent_ = false;
    return nullptr;
}

void KeyFocus::Move(Direction direction) {
    const std::vector<Target> targets = Targets();
    if (targets.empty()) {
        hasCurrent_ = false;
        return;
    }
    const Target* from = Current();
    if (!from) {
        // Start at the top-left-most target, as a reader would.
        const Target* first = &targets.front();
        for (const Target& t : targets)
            if (t.screen.y - t.screen.x > first->screen.y - first->screen.x) first = &t;
        current_ = *first;
        hasCurrent_ = true;
        return;
    }
    const Vec2 origin = from->screen;
    float best = std::numeric_limits<float>::max();
    const Target* chosen = nullptr;
    for (const Target& t : targets) {
        if (Same(t, *from)) continue;
        const float dx = t.screen.x - origin.x, dy = t.screen.y - origin.y;
        float along = 0, across = 0;
        switch (direction) {
            case Direction::Left:
                along = -dx, across = dy;
                break;
            case Direction::Right:
                along = dx, across = dy;
                break;
            case Direction::Up:
                along = dy, across = dx;
                break;
            case Direction::Down:
                along = -dy, across = dx;
                break;
        }
        if (along <= 0.5f) continue;
        // Straight ahead wins over a nearer target far off to the side.
        const float score = along + 2.0f * std::abs(across);
        if (score < best) best = score, chosen = &t;
    }
    if (chosen) current_ = *chosen;
}

bool KeyFocus::Press() {
    const Target* target = Current();
    if (!target) return false;
    if (target->button.get()) {
        engine_.input().QueueButtonPress(target->button);
        return true;
    }
    engine_.input().QueuePress(target->screen);
    engine_.input().QueueRelease(target->screen);
    return true;
}

}  // namespace tp
