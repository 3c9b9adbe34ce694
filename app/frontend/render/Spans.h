// The drawn items of a frame as the renderer keeps them between frames: what each is, a fingerprint of what
// it shows, its triangles in the frame's mesh and where they land on the target (pixels, y down).
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tp {
class Component;
}

namespace tp::render {

struct DeviceTexture;

struct Span {
    const Component* component;
    uint64_t hash;
    DeviceTexture* texture;
    size_t firstIndex, indexCount;
    SDL_FRect bounds;  // of its vertices, in target pixels (y down); empty without triangles
    SDL_FRect solid;   // where its pixels are opaque (within bounds; empty: nowhere known)
    bool covers;       // opaque over the whole target: nothing drawn before it shows
};

inline bool Empty(const SDL_FRect& r) {
    return r.w <= 0 || r.h <= 0;
}

inline void Unite(SDL_FRect& into, const SDL_FRect& r) {
    if (Empty(r)) return;
    if (Empty(into)) {
        into = r;
        return;
    }
    float x0 = std::min(into.x, r.x), y0 = std::min(into.y, r.y);
    float x1 = std::max(into.x + into.w, r.x + r.w), y1 = std::max(into.y + into.h, r.y + r.h);
    into = {x0, y0, x1 - x0, y1 - y0};
}

inline bool Contains(const SDL_FRect& outer, const SDL_FRect& inner) {
    return !Empty(outer) && inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.w <= outer.x + outer.w && inner.y + inner.h <= outer.y + outer.h;
}

inline bool Reaches(const SDL_FRect& r, const SDL_Rect& region) {
    return !Empty(r) && r.x < static_cast<float>(region.x + region.w) &&
           r.x + r.w > static_cast<float>(region.x) && r.y < static_cast<float>(region.y + region.h) &&
           r.y + r.h > static_cast<float>(region.y);
}

}  // namespace tp::render
