/*
 * Finds the part of a nine-slice that hides what is under it. OpaqueCentres reads a sprite's alpha
 * once and remembers the answer; SlicedCentre works out where that centre lands in target pixels.
 * The two are independent: the rectangle says nothing about opacity.
 */
#include "render/NineSlice.h"

#include <algorithm>
#include <cmath>

namespace tp::render {

bool OpaqueCentres::Of(const std::shared_ptr<const Sprite>& sprite) {
    if (!sprite || !sprite->texture) return false;
    auto found = known_.find(sprite.get());
    // An address can be reused after a sprite is freed; the weak pointer then no longer locks to
    // this sprite, and the pixels are read again.
    if (found != known_.end() && found->second.first.lock() == sprite) return found->second.second;
    // The pixels inside the borders and one more all round, which linear filtering reads at the centre's
    // edge.
    const Texture& t = *sprite->texture;
    const Rect& r = sprite->rect;
    // With r.x = 10 and a left border of 4, the centre starts at 14 and the scan at 13, but never
    // outside the sprite's rectangle or the texture.
    const int left = std::max(
        {0, static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.x + sprite->border[0])) - 1});
    const int right = std::min({t.width, static_cast<int>(std::ceil(r.x + r.width)),
                                static_cast<int>(std::ceil(r.x + r.width - sprite->border[2])) + 1});
    const int top = std::max(
        {0, static_cast<int>(std::floor(r.y)), static_cast<int>(std::floor(r.y + sprite->border[3])) - 1});
    const int bottom = std::min({t.height, static_cast<int>(std::ceil(r.y + r.height)),
                                 static_cast<int>(std::ceil(r.y + r.height - sprite->border[1])) + 1});
    // An empty area or a pixel buffer too short for the texture's size counts as not opaque, which
    // also keeps the loop within the buffer.
    bool opaque =
        right > left && bottom > top && t.rgba.size() >= static_cast<size_t>(t.width) * t.height * 4;
    for (int y = top; opaque && y < bottom; ++y)
        for (int x = left; opaque && x < right; ++x)
            opaque = t.rgba[(static_cast<size_t>(y) * t.width + x) * 4 + 3] == 255;
    if (known_.size() > 512) known_.clear();
    known_[sprite.get()] = {sprite, opaque};
    return opaque;
}

SDL_FRect SlicedCentre(const Sprite& sprite, Rect local, const Affine& world, const ScreenMap& map) {
    const float ppu = sprite.pixelsPerUnit > 0 ? sprite.pixelsPerUnit : 1;
    const float* border = sprite.border;
    const Rect centre{local.x + border[0] / ppu, local.y + border[1] / ppu,
                      local.width - (border[0] + border[2]) / ppu,
                      local.height - (border[1] + border[3]) / ppu};
    // Borders squeezed together (AppendSliced scales them to fit) or a mirrored rectangle leave no centre to
    // trust.
    if (centre.width <= 0 || centre.height <= 0) return {0, 0, 0, 0};
    // ToPixels turns y over, so the lower left corner has the larger pixel y; min and abs put the
    // rectangle right. Two corners suffice only without rotation.
    SDL_FPoint p0 = map.ToPixels(world.Apply({centre.x, centre.y, 0}));
    SDL_FPoint p1 = map.ToPixels(world.Apply({centre.x + centre.width, centre.y + centre.height, 0}));
    return {std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::abs(p1.x - p0.x), std::abs(p1.y - p0.y)};
}

}  // namespace tp::render
