#include "render/DamageRegions.h"

#include <cmath>
#include <limits>

namespace tp::render {

namespace {
// A change under the opaque part of an item drawn after it does not show (a panel's body over the screen's
// breathing button): that item's own changes are counted where it was and where it is.
bool HiddenByLater(const std::vector<Span>& spans, size_t index, const SDL_FRect& r) {
    for (size_t j = index + 1; j < spans.size(); ++j)
        if (spans[j].indexCount && Contains(spans[j].solid, r)) return true;
    return false;
}
}  // namespace

void DamageRegions::Add(const SDL_FRect& r) {
    if (Empty(r)) return;
    // A change next to or over a region grows it; past the most regions, the two whose union wastes the
    // least become one.
    auto area = [](const SDL_FRect& a) { return a.w * a.h; };
    for (size_t i = 0; i < changeCount_; ++i) {
        SDL_FRect both = changes_[i];
        Unite(both, r);
        if (area(both) <= area(changes_[i]) + area(r)) {
            changes_[i] = both;
            return;
        }
    }
    changes_[changeCount_++] = r;
    if (changeCount_ <= kMaxRegions) return;
    size_t bestA = 0, bestB = 1;
    float bestWaste = std::numeric_limits<float>::max();
    for (size_t a = 0; a < changeCount_; ++a)
        for (size_t b = a + 1; b < changeCount_; ++b) {
            SDL_FRect both = changes_[a];
            Unite(both, changes_[b]);
            float waste = area(both) - area(changes_[a]) - area(changes_[b]);
            if (waste < bestWaste) {
                bestWaste = waste;
                bestA = a;
                bestB = b;
            }
        }
    Unite(changes_[bestA], changes_[bestB]);
    changes_[bestB] = changes_[--changeCount_];
}

void DamageRegions::Add(const std::vector<Span>& spans, size_t index, const SDL_FRect& r) {
    if (!Empty(r) && !HiddenByLater(spans, index, r)) Add(r);
}

size_t DamageRegions::Find(const std::vector<Span>& last, const std::vector<Span>& now, int width,
                           int height) {
    // The lists match item for item at both ends; whatever differs in between appeared, went or moved in
    // the order. Within the matching ends, an item counts when its hash changed. Each counts where it was
    // and where it is.
    changeCount_ = 0;
    const size_t n = last.size(), m = now.size();
    size_t head = 0;
    while (head < n && head < m && last[head].component == now[head].component) ++head;
    size_t tail = 0;
    while (tail < n - head && tail < m - head && last[n - 1 - tail].component == now[m - 1 - tail].component)
        ++tail;
    auto compare = [&](size_t was, size_t is) {
        if (last[was].hash == now[is].hash) return;
        Add(last, was, last[was].bounds);
        Add(now, is, now[is].bounds);
    };
    for (size_t i = 0; i < head; ++i) compare(i, i);
    for (size_t i = 0; i < tail; ++i) compare(n - 1 - i, m - 1 - i);
    for (size_t i = head; i < n - tail; ++i) Add(last, i, last[i].bounds);
    for (size_t i = head; i < m - tail; ++i) Add(now, i, now[i].bounds);
    // Whole pixels, one more on each side for the pixels a triangle's edge only touches. Regions that came
    // to overlap are drawn as one.
    size_t count = 0;
    for (size_t i = 0; i < changeCount_; ++i) {
        const SDL_FRect& c = changes_[i];
        int x0 = std::max(0, static_cast<int>(std::floor(c.x)) - 1);
        int y0 = std::max(0, static_cast<int>(std::floor(c.y)) - 1);
        int x1 = std::min(width, static_cast<int>(std::ceil(c.x + c.w)) + 1);
        int y1 = std::min(height, static_cast<int>(std::ceil(c.y + c.h)) + 1);
        if (x1 > x0 && y1 > y0) regions_[count++] = {x0, y0, x1 - x0, y1 - y0};
    }
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t a = 0; a < count && !merged; ++a)
            for (size_t b = a + 1; b < count && !merged; ++b) {
                if (!SDL_HasIntersection(&regions_[a], &regions_[b])) continue;
                SDL_UnionRect(&regions_[a], &regions_[b], &regions_[a]);
                regions_[b] = regions_[--count];
                merged = true;
            }
    }
    return count;
}

size_t FirstShownWithin(const std::vector<Span>& spans, const SDL_Rect& region) {
    const SDL_FRect r{static_cast<float>(region.x), static_cast<float>(region.y),
                      static_cast<float>(region.w), static_cast<float>(region.h)};
    for (size_t i = spans.size(); i-- > 0;)
        if (spans[i].indexCount && Contains(spans[i].solid, r)) return i;
    return kNoSpan;
}

}  // namespace tp::render
