/*
 * Builds shared textures and sprites, numbering textures from an atomic counter so that ids stay
 * distinct across threads.
 */
#include "platform/render/Texture.h"

#include <atomic>

namespace tp {

std::shared_ptr<const Texture> MakeTexture(Texture texture) {
    static std::atomic<uint64_t> next{1};
    texture.id = next++;
    return std::make_shared<const Texture>(std::move(texture));
}

SpritePtr MakeSprite(std::shared_ptr<const Texture> texture, std::string name) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name.empty() && texture ? texture->name : std::move(name);
    if (texture) sprite->rect = {0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
    // Moved last, because the name and the rectangle above are still read from the texture.
    sprite->texture = std::move(texture);
    return sprite;
}

}  // namespace tp
