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
#include "popups/MainControl.h"
#include "popups/PopUp.h"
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
    return KeyFocus::Target{button.RefTo(&button),
                            {},
                            ButtonCentreOnScreen(engine, button),
                            WorldBounds(t, t.LocalRect()),
                            button.gameObject()->GetComponent<MainControl>() != nullptr};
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

// The main control of the panel on top: the last one found, as what comes later in the tree is drawn above.
const KeyFocus::Target* MainOf(const std::vector<KeyFocus::Target>& targets) {
    const KeyFocus::Target* main = nullptr;
    for (const KeyFocus::Target& t : targets)
        if (t.main) main = &t;
    return main;
}

// The same from the marks alone, without walking the scene: cheap enough for every frame.
std::optional<KeyFocus::Target> OpenMain(Engine& engine) {
    std::optional<KeyFocus::Target> main;
    for (auto* mark : MainControl::All()) {
        GameObject* o = mark->gameObject();
        if (!o || &o->engine() != &engine || o->destroyed() || !o->activeInHierarchy()) continue;
        // A panel on its way out has no main control any more: the focus is not sent into it.
        if (const PopUp* panel = o->GetComponentInParent<PopUp>(); panel && panel->IsClosing()) continue;
        if (Button* button = o->GetComponent<Button>())
            if (auto target = ButtonTarget(engine, *button)) main = target;
    }
    return main;
}

// The targets in reading order: rows from the top down, each from left to right. A target joins the row
// above when its centre lies within half the height of that row's first target, so a row of buttons of
// different heights, or of tiles, reads as one line.
std::vector<const KeyFocus::Target*> ReadingOrder(const std::vector<KeyFocus::Target>& targets) {
    auto centreY = [](const KeyFocus::Target* t) { return t->world.y + t->world.height / 2; };
    auto centreX = [](const KeyFocus::Target* t) { return t->world.x + t->world.width / 2; };
    std::vector<const KeyFocus::Target*> byHeight;
    for (const KeyFocus::Target& t : targets) byHeight.push_back(&t);
    std::stable_sort(byHeight.begin(), byHeight.end(),
                     [&](const auto* a, const auto* b) { return centreY(a) > centreY(b); });
    std::vector<const KeyFocus::Target*> order;
    for (size_t rowStart = 0; rowStart < byHeight.size();) {
        const float top = centreY(byHeight[rowStart]);
        const float reach = byHeight[rowStart]->world.height / 2;
        size_t rowEnd = rowStart + 1;
        while (rowEnd < byHeight.size() && top - centreY(byHeight[rowEnd]) < reach) ++rowEnd;
        std::stable_sort(byHeight.begin() + static_cast<std::ptrdiff_t>(rowStart),
                         byHeight.begin() + static_cast<std::ptrdiff_t>(rowEnd),
                         [&](const auto* a, const auto* b) { return centreX(a) < centreX(b); });
        order.insert(order.end(), byHeight.begin() + static_cast<std::ptrdiff_t>(rowStart),
                     byHeight.begin() + static_cast<std::ptrdiff_t>(rowEnd));
        rowStart = rowEnd;
    }
    return order;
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

std::optional<KeyFocus::Target> KeyFocus::Reach(const Target& wanted) const {
    if (Button* button = wanted.button.get()) return ButtonTarget(engine_, *button);
    GameObject* o = wanted.tile.get();
    BoardController* board = o ? BoardInPlay(engine_) : nullptr;
    GameTile* tile = o ? o->GetComponent<GameTile>() : nullptr;
    if (!board || !tile ||
        std::find(board->tileArr.begin(), board->tileArr.end(), tile) == board->tileArr.end())
        return std::nullopt;
    return TileTarget(engine_, *board, *tile);
}

bool KeyFocus::Closed(const Layer& layer) const {
    Button* main = layer.main.get();
    if (!main) return true;
    if (const PopUp* panel = main->gameObject()->GetComponentInParent<PopUp>())
        return !panel->gameObject()->activeInHierarchy();
    return !WouldTapReach(engine_, *main);  // a small panel of its own, the menu's folded-out settings
}

bool KeyFocus::Returning(const Target& target) const {
    const GameObject* o = target.button.get() ? target.button->gameObject() : target.tile.get();
    return o && o->activeInHierarchy();
}

void KeyFocus::Focus(const Target& target) {
    current_ = target;
    hasCurrent_ = true;
    last_ = target;
    hasLast_ = true;
}

const KeyFocus::Target* KeyFocus::Current() {
    if (!hasCurrent_) return nullptr;
    const std::optional<Target> now = Reach(current_);
    if (!now) {
        hasCurrent_ = false;
        return nullptr;
    }
    Focus(*now);
    return &current_;
}

void KeyFocus::Start() {
    const std::vector<Target> targets = Targets();
    if (targets.empty()) {
        hasCurrent_ = false;
        return;
    }
    if (const Target* main = MainOf(targets)) return Focus(*main);
    // The top-left-most target, as a reader would start.
    const Target* first = &targets.front();
    for (const Target& t : targets)
        if (t.screen.y - t.screen.x > first->screen.y - first->screen.x) first = &t;
    Focus(*first);
}

void KeyFocus::Step(bool forward) {
    const Target* from = Current();
    if (!from) return Start();
    const std::vector<Target> targets = Targets();
    const std::vector<const Target*> order = ReadingOrder(targets);
    const auto at =
        std::find_if(order.begin(), order.end(), [&](const Target* t) { return Same(*t, *from); });
    if (at == order.end()) return Start();
    const size_t n = order.size(), i = static_cast<size_t>(at - order.begin());
    Focus(*order[forward ? (i + 1) % n : (i + n - 1) % n]);
}

void KeyFocus::FollowPanels() {
    const Target* now = Current();
    const std::optional<Target> main = OpenMain(engine_);
    if (main) {
        const auto open = std::find_if(layers_.begin(), layers_.end(),
                                       [&](const Layer& l) { return l.main.get() == main->button.get(); });
        if (open == layers_.end()) {
            // A panel or a view opened: remember what was focused, even if the panel's cover took it.
            layers_.push_back({main->button, last_, hasLast_});
            Focus(*main);
        } else if (open + 1 != layers_.end()) {
            // The views opened over this one closed: back to the control that opened them, when it is there.
            // It may show a frame or two after the main control, as their view grows back: until then the
            // focus waits (a key meanwhile starts on the main control).
            const Layer& closed = *(open + 1);
            const std::optional<Target> opener = closed.hasOpener ? Reach(closed.opener) : std::nullopt;
            if (!opener && !now && closed.hasOpener && Returning(closed.opener)) return;
            layers_.erase(open + 1, layers_.end());
            if (opener)
                Focus(*opener);
            else if (!now)
                Focus(*main);
        } else if (!now) {
            Focus(*main);  // the top panel is back after its focus went (it opened again)
        }
        return;
    }
    if (now) {
        // The player's focus stands and no panel shows its main control: forget the panels that closed (a
        // view hidden while another view of its panel shows is not closed: the focus comes back to it).
        std::erase_if(layers_, [&](const Layer& l) { return Closed(l); });
        return;
    }
    // Every panel that was open is closed or closing: the focus goes back to the first opener that is there
    // again, the top panel's first (the pause button as the pause panel's cover fades).
    for (size_t i = layers_.size(); i-- > 0;) {
        const std::optional<Target> opener = layers_[i].hasOpener ? Reach(layers_[i].opener) : std::nullopt;
        if (!opener) continue;
        layers_.resize(i);
        Focus(*opener);
        return;
    }
}

void KeyFocus::Move(Direction direction) {
    const Target* from = Current();
    if (!from) return Start();
    const std::vector<Target> targets = Targets();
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
    if (chosen) Focus(*chosen);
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
