#include "screens/KeyFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "board/BoardController.h"
#include "board/GameTile.h"
#include "game_data/GameData.h"
#include "game_data/Helper.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/PressButton.h"
#include "platform/render/Raycast.h"
#include "platform/render/Renderers.h"
#include "screens/GameTutorial.h"

namespace tp {
namespace {

// The world rectangle round a local rectangle under `transform` (its corners' bounds).
Rect WorldBounds(const Transform& transform, Rect local) {
    const Affine m = transform.WorldMatrix();
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const Vec3 corner :
         {Vec3{local.x, local.y, 0}, Vec3{local.x + local.width, local.y, 0},
          Vec3{local.x, local.y + local.height, 0}, Vec3{local.x + local.width, local.y + local.height, 0}}) {
        const Vec3 w = m.Apply(corner);
        x0 = std::min(x0, w.x), y0 = std::min(y0, w.y), x1 = std::max(x1, w.x), y1 = std::max(y1, w.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

std::optional<KeyFocus::Target> ButtonTarget(Engine& engine, Button& button) {
    if (!WouldTapReach(engine, button)) return std::nullopt;
    const Transform& t = button.gameObject()->transform();
    return KeyFocus::Target{
        button.RefTo(&button), {}, ButtonCentreOnScreen(engine, button), WorldBounds(t, t.LocalRect())};
}

void CollectButtons(Engine& engine, GameObject* o, std::vector<KeyFocus::Target>& out) {
    if (!o->activeSelf()) return;
    if (Button* button = o->GetComponent<Button>())
        if (auto target = ButtonTarget(engine, *button)) out.push_back(*target);
    for (const auto& child : o->children()) CollectButtons(engine, child.get(), out);
}

// The board in play, else nullptr. In a short pause (tiles sliding, a shuffle) its tiles stay focused and
// the ring follows them; a key's tap then does what a finger's would: nothing.
BoardController* BoardInPlay(Engine& engine) {
    const GameData* gd = GameData::instance;
    auto* board = dynamic_cast<BoardController*>(Helper::GetCurrentTileContainer());
    if (!gd || !board || !engine.mainCamera() || !board->isActiveAndEnabled() || gd->isEditorMode)
        return nullptr;
    return board;
}

std::optional<KeyFocus::Target> TileTarget(Engine& engine, BoardController& board, GameTile& tile) {
    if (tile.isCleaning || !tile.gameObject()->activeInHierarchy()) return std::nullopt;
    const Vec3 at = engine.mainCamera()->WorldToScreenPoint(tile.transform().position());
    const Vec2 screen{at.x, at.y};
    if (BoardController::IsTutorialMode()) {
        // The guide's cover lies over the whole board; the board takes only the tiles it points at.
        if (!tile.gameObject()->GetComponent<TutorialClickObj>()) return std::nullopt;
    } else if (RaycastTop(engine, screen)) {
        return std::nullopt;  // a panel or a cover over the tile
    }
    const Vec3 local = board.transform().InverseTransformPoint(tile.transform().position());
    const float size = static_cast<float>(board.tileSize);
    const Rect cell{local.x - size / 2, local.y - size / 2, size, size};
    return KeyFocus::Target{{}, tile.gameObject()->ref(), screen, WorldBounds(board.transform(), cell)};
}

}  // namespace

std::vector<KeyFocus::Target> KeyFocus::Targets() const {
    std::vector<Target> targets;
    for (const auto& root : engine_.roots()) CollectButtons(engine_, root.get(), targets);
    if (BoardController* board = BoardInPlay(engine_))
        for (GameTile* tile : board->tileArr)
            if (tile)
                if (auto target = TileTarget(engine_, *board, *tile)) targets.push_back(*target);
    return targets;
}

bool KeyFocus::Same(const Target& a, const Target& b) const {
    return a.button.get() == b.button.get() && a.tile.get() == b.tile.get();
}

const KeyFocus::Target* KeyFocus::Current() {
    if (!hasCurrent_) return nullptr;
    std::optional<Target> now;
    if (Button* button = current_.button.get()) {
        now = ButtonTarget(engine_, *button);
    } else if (GameObject* o = current_.tile.get()) {
        BoardController* board = BoardInPlay(engine_);
        GameTile* tile = o->GetComponent<GameTile>();
        if (board && tile &&
            std::find(board->tileArr.begin(), board->tileArr.end(), tile) != board->tileArr.end())
            now = TileTarget(engine_, *board, *tile);
    }
    if (!now) {
        hasCurrent_ = false;
        return nullptr;
    }
    current_ = *now;
    return &current_;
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
