// Reads back what the renderer drew (before present) and writes it as a PNG.
#pragma once

#include <SDL.h>

#include <string>

namespace tp::render {

bool SaveScreenshot(SDL_Renderer* renderer, const std::string& path);

}  // namespace tp::render
