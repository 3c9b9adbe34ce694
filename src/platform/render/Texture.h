// Decoded pictures and the sprites cut from them. Pure data: a front end uploads and draws them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace tp {

struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows from the top, straight (not premultiplied) alpha
    uint64_t id = 0;            // unique per texture for the renderer's cache; set by MakeTexture
};

// Gives the texture a fresh id and shares it.
std::shared_ptr<const Texture> MakeTexture(Texture texture);

struct Sprite {
    std::string name;
    std::shared_ptr<const Texture> texture;
    Rect rect;                  // in texture pixels, origin top-left
    Vec2 pivot{0.5f, 0.5f};     // fraction of the rect
    float pixelsPerUnit = 1.0f; // one world unit per pixel unless a sprite says otherwise
    // Nine-slice borders in pixels (left, bottom, right, top); all zero for a plain sprite.
    float border[4] = {0, 0, 0, 0};

    // Size in world units at scale 1.
    Vec2 Size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
};

using SpritePtr = std::shared_ptr<const Sprite>;

// A sprite covering the whole texture.
SpritePtr MakeSprite(std::shared_ptr<const Texture> texture, std::string name = {});

}  // namespace tp
