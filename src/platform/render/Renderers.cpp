/*
 * Runs button listeners and thins out polylines. Simplify marks the points to keep in a flag
 * array, which Rdp fills by recursive splitting, and then copies the marked points in their old
 * order.
 */
#include "platform/render/Renderers.h"

#include <cmath>

#include "platform/Engine.h"

namespace tp {

void Button::Click() {
    auto listeners = listeners_;  // a listener may change the list
    for (auto& l : listeners) engine().Guard("button", l);
}

namespace {
float DistanceToSegment(Vec3 p, Vec3 a, Vec3 b) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    // When both ends coincide, as in a closed loop, there is no line to measure against, so the
    // distance to that point is used.
    if (len2 == 0) return std::hypot(p.x - a.x, p.y - a.y);
    // Perpendicular distance to the line through a and b (the simplification measures against the line).
    float cross = dx * (p.y - a.y) - dy * (p.x - a.x);
    return std::fabs(cross) / std::sqrt(len2);
}

void Rdp(const std::vector<Vec3>& pts, size_t first, size_t last, float tolerance, std::vector<bool>& keep) {
    if (last <= first + 1) return;
    float maxDist = -1;
    size_t index = first;
    for (size_t i = first + 1; i < last; ++i) {
        float d = DistanceToSegment(pts[i], pts[first], pts[last]);
        if (d > maxDist) {
            maxDist = d;
            index = i;
        }
    }
    // With (0,0), (1,0), (2,0), (2,2) and tolerance 0, (2,0) is farthest from the chord and is
    // kept; (1,0) then lies at distance 0 in the left half and is dropped.
    if (maxDist > tolerance) {
        keep[index] = true;
        Rdp(pts, first, index, tolerance, keep);
        Rdp(pts, index, last, tolerance, keep);
    }
}
}  // namespace

void LineRenderer::Simplify(float tolerance) {
    if (positions.size() < 3) return;
    std::vector<bool> keep(positions.size(), false);
    keep.front() = keep.back() = true;
    Rdp(positions, 0, positions.size() - 1, tolerance, keep);
    std::vector<Vec3> out;
    for (size_t i = 0; i < positions.size(); ++i)
        if (keep[i]) out.push_back(positions[i]);
    positions = std::move(out);
}

}  // namespace tp
