// What of a nine-slice image is surely opaque: its centre, when every pixel there is. An opaque centre hides
// what lies under it (a panel's body over the screen it covers), so partial redraw leaves that out.
#pragma once

#include <SDL.h>

#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/Math.h"
#include "platform/Transform.h"
#include "platform/render/Texture.h"
#include "render/Geometry.h"

namespace tp::render {

// Whether sprites' centres are opaque, each read once from its pixels.
class OpaqueCentres {
public:
    bool Of(const std::shared_ptr<const Sprite>& sprite);

private:
    // The sprite itself is kept to see it is the same one at that address.
    std::unordered_map<const Sprite*, std::pair<std::weak_ptr<const Sprite>, bool>> known_;
};

// Where the centre of `sprite` sliced over `local` through `world` lands on the target (pixels, y down);
// empty when the borders squeezed together or the rectangle is mirrored. For an upright item.
SDL_FRect SlicedCentre(const Sprite& sprite, Rect local, const Affine& world, const ScreenMap& map);

}  // namespace tp::render
