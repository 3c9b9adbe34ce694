// A baked text font as bytes, to keep between starts: the glyph atlases (coverage and where each glyph lies
// in it) with the key they were baked for. Reading back checks everything a damaged or foreign file could get
// wrong (sizes, boxes, the key, a checksum over the whole), so that only a whole bake of the same font and
// bake comes back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tp::render {

// One glyph's place in its atlas (pixels, box end exclusive) and its metrics at the baked size: offsets of
// the box from the pen on the baseline and the advance.
struct PackedGlyph {
    uint16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float xoff = 0, yoff = 0, xadvance = 0, xoff2 = 0, yoff2 = 0;
};

struct BakedLevel {
    float bakedSize = 0;
    int side = 0;
    std::vector<uint8_t> coverage;  // side * side bytes of alpha
    std::vector<PackedGlyph> glyphs;
};

// What a bake was made from: the font's bytes (their hash and length) and the bake's parameters (code points,
// sizes, atlas sides, oversampling, the baker's revision).
struct FontBakeKey {
    uint64_t fontHash = 0;
    uint64_t fontSize = 0;
    uint64_t bakeHash = 0;
    bool operator==(const FontBakeKey&) const = default;
};

// A 64-bit hash of bytes (FNV-1a style over eight bytes at a time); not for security, for telling contents
// apart.
uint64_t HashBytes(std::string_view bytes, uint64_t seed = 0);

// The bake as bytes; each atlas without its empty rows at the bottom.
std::string EncodeFontBake(const FontBakeKey& key, const std::vector<BakedLevel>& levels);
// The levels of `bytes` when they are a whole bake made for `key`; nullopt otherwise.
std::optional<std::vector<BakedLevel>> DecodeFontBake(std::string_view bytes, const FontBakeKey& key);

}  // namespace tp::render
