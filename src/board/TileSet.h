// A tile set: the face pictures of one theme; face number n shows tileSpArr[n].
#pragma once

#include <vector>

#include "platform/render/Texture.h"

namespace tp {

struct TileSet {
    std::vector<SpritePtr> tileSpArr;
};

}  // namespace tp
