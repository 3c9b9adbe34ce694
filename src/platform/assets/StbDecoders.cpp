// The one translation unit that holds the stb_image and stb_vorbis implementations.
#include <algorithm>
#include <cstdlib>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 4096
#include <stb_image.h>

#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
// stb_vorbis turns a codebook's entry count into a lookup size with (int) floor(...) of a power and an
// exponential that a hostile file drives to infinity (or NaN), and that cast is undefined. Those three casts
// are the only floor calls in it, so floor is held to the int range while the decoder is compiled.
#include <cmath>
namespace {
double FloorWithinInt(double x) {
    if (std::isnan(x)) return 0;
    return std::floor(std::clamp(x, -2147483648.0, 2147483647.0));
}
}  // namespace
#define floor(x) FloorWithinInt(x)
#include <stb_vorbis.h>
#undef floor
