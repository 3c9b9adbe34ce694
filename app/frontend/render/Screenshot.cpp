#include "render/Screenshot.h"

#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace tp::render {

bool SaveScreenshot(RenderDevice& device, const std::string& path) {
    int w = 0, h = 0;
    device.OutputSize(w, h);
    if (w <= 0 || h <= 0) return false;
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    if (!device.ReadPixels(pixels.data(), w * 4)) return false;
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the window is opaque
    // Written beside the target and renamed, so a reader never sees half a file.
    std::string temp = path + ".part";
    if (!stbi_write_png(temp.c_str(), w, h, 4, pixels.data(), w * 4)) return false;
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace tp::render
