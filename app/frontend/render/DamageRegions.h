// Where a frame differs from the last one drawn: the few rectangles around the items that appeared, went,
// moved or changed what they show, each counted where it was and where it is. A change under the opaque part
// of an item drawn after it does not show and is left out.
#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <vector>

#include "render/Spans.h"

namespace tp::render {

class DamageRegions {
public:
    static constexpr size_t kMaxRegions = 4;
    // The regions to draw again, in whole pixels within a target of this size, none overlapping; returns
    // how many (at most kMaxRegions).
    size_t Find(const std::vector<Span>& last, const std::vector<Span>& now, int width, int height);
    const SDL_Rect& operator[](size_t i) const { return regions_[i]; }

private:
    void Add(const SDL_FRect& r);
    void Add(const std::vector<Span>& spans, size_t index, const SDL_FRect& r);

    std::array<SDL_FRect, kMaxRegions + 1> changes_{};
    size_t changeCount_ = 0;
    std::array<SDL_Rect, kMaxRegions> regions_{};
};

// The last item whose opaque part holds the whole region, or kNoSpan.
inline constexpr size_t kNoSpan = static_cast<size_t>(-1);
size_t FirstShownWithin(const std::vector<Span>& spans, const SDL_Rect& region);

}  // namespace tp::render
