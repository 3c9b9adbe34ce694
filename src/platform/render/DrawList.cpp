/*
 * Flattens the object tree into one ordered list of things to draw. Visit walks the tree and
 * records sort units along with staged items that point to them; BuildDrawList then ranks the
 * units and sorts the items by rank. Items refer to units by index, since the unit vector may move
 * its storage as it grows. The scratch vectors belong to the thread and are emptied at the start
 * of each build.
 */
#include "platform/render/DrawList.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/render/Renderers.h"

namespace tp {

namespace {
// The sort key of a group: a sprite or line gets a unit of its own, while images and texts share
// their canvas's.
struct Unit {
    bool overlay;
    int layer;
    int order;
};

struct Staged {
    DrawItem item;
    size_t unit;
    size_t walk;  // place in the hierarchy walk
};

// Scratch buffers reused from frame to frame.
thread_local std::vector<Unit> tUnits;
thread_local std::vector<Staged> tStaged;
thread_local std::vector<size_t> tRank;

// canvasUnit is the index of the nearest unit-making canvas above, or -1 for none. An inactive
// object ends the walk for its whole subtree.
void Visit(Engine& engine, GameObject* o, const Affine& parentWorld, long canvasUnit) {
    if (!o->activeSelf()) return;
    Affine world = parentWorld * o->transform().LocalMatrix();
    // Looked up before the component loop, so an image on the same object belongs to this canvas
    // whatever the component order.
    if (auto* canvas = o->GetComponent<Canvas>(); canvas && canvas->enabled()) {
        bool root = canvasUnit < 0;
        if (root || canvas->overrideSorting) {
            // A nested canvas takes the overlay flag of the unit above; its own renderMode is not
            // consulted.
            bool overlay = root ? canvas->renderMode == Canvas::RenderMode::Overlay : tUnits[canvasUnit].overlay;
            tUnits.push_back({overlay, engine.SortingLayerIndex(canvas->sortingLayer), canvas->sortingOrder});
            canvasUnit = static_cast<long>(tUnits.size() - 1);
        }
    }
    for (auto& c : o->components()) {
        if (!c->enabled() || c->destroyed()) continue;
        Component* comp = c.get();
        if (auto* s = dynamic_cast<SpriteRenderer*>(comp)) {
            if (!s->sprite) continue;
            // Overlay is false even below an overlay canvas, so such a sprite sorts before all
            // overlay units, however high its order.
            tUnits.push_back({false, engine.SortingLayerIndex(s->sortingLayer), s->sortingOrder});
            tStaged.push_back({{DrawItem::Kind::Sprite, comp, world}, tUnits.size() - 1, tStaged.size()});
        } else if (auto* l = dynamic_cast<LineRenderer*>(comp)) {
            if (l->positions.size() < 2) continue;
            tUnits.push_back({false, engine.SortingLayerIndex(l->sortingLayer), l->sortingOrder});
            tStaged.push_back({{DrawItem::Kind::Line, comp, world}, tUnits.size() - 1, tStaged.size()});
        } else if (canvasUnit >= 0) {
            // Reached only with an enabled canvas on this object or above it; without one, images
            // and texts are left out.
            if (dynamic_cast<Image*>(comp))
                tStaged.push_back(
                    {{DrawItem::Kind::Image, comp, world}, static_cast<size_t>(canvasUnit), tStaged.size()});
            else if (dynamic_cast<Text*>(comp))
                tStaged.push_back(
                    {{DrawItem::Kind::Text, comp, world}, static_cast<size_t>(canvasUnit), tStaged.size()});
        }
    }
    for (auto& child : o->children()) Visit(engine, child.get(), world, canvasUnit);
}
}  // namespace

void BuildDrawList(Engine& engine, std::vector<DrawItem>& out) {
    tUnits.clear();
    tStaged.clear();
    for (auto& root : engine.roots()) Visit(engine, root.get(), Affine{}, -1);

    // Rank the units; units created earlier in the hierarchy walk win ties.
    std::vector<size_t>& order = tRank;
    order.resize(tUnits.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // std::sort with the walk's index as the last key gives the stable order without stable_sort's
    // temporary buffer, so a frame allocates nothing.
    std::sort(order.begin(), order.end(), [](size_t x, size_t y) {
        const Unit& a = tUnits[x];
        const Unit& b = tUnits[y];
        // Units outside the overlay come first, whatever their layer or order.
        if (a.overlay != b.overlay) return !a.overlay;
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return x < y;
    });
    thread_local std::vector<size_t> rankOf;
    // Inverts the order: {2, 0, 1} gives unit 2 rank 0, unit 0 rank 1 and unit 1 rank 2, so the
    // item sort can look ranks up directly.
    rankOf.resize(tUnits.size());
    for (size_t r = 0; r < order.size(); ++r) rankOf[order[r]] = r;
    // Items keep hierarchy order inside their unit.
    std::sort(tStaged.begin(), tStaged.end(), [](const Staged& a, const Staged& b) {
        if (rankOf[a.unit] != rankOf[b.unit]) return rankOf[a.unit] < rankOf[b.unit];
        // Walk numbers are unique, so no two items tie and the result does not depend on std::sort
        // being stable.
        return a.walk < b.walk;
    });
    out.clear();
    for (auto& s : tStaged) out.push_back(s.item);
}

}  // namespace tp
