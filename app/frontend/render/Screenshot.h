// Reads back what the renderer drew (before present) and writes it as a PNG.
#pragma once

#include <string>

#include "render/RenderDevice.h"

namespace tp::render {

bool SaveScreenshot(RenderDevice& device, const std::string& path);

}  // namespace tp::render
