// The rewarded-ad stand-in's card, drawn by the renderer over everything while an ad shows.
#pragma once

#include <SDL.h>

namespace tp::render {

// Where the card puts its parts, in pixels (y down).
struct AdCardLayout {
    SDL_FRect panel;
    SDL_FRect closeButton;
};
AdCardLayout LayoutAdCard(float width, float height);

}  // namespace tp::render
