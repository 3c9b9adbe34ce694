#include "render/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <string>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include "platform/Log.h"

namespace tp::render {

namespace {
// The code points baked into every atlas: printable ASCII, Latin-1, Latin Extended-A, general punctuation.
struct Range {
    uint32_t first;
    uint32_t count;
};
constexpr Range kRanges[] = {{0x20, 0x5F},   {0xA0, 0x60}, {0x100, 0x80},
                             {0x2010, 0x18}, {0x20AC, 1},  {0xFFFD, 1}};
// Baked sizes in pixels with their atlas sides; the small size is oversampled twice for crisp labels.
struct Bake {
    float size;
    int side;
    unsigned oversample;
};
constexpr Bake kBakes[] = {{30.0f, 1024, 2}, {80.0f, 1024, 1}};

size_t GlyphCount() {
    size_t n = 0;
    for (const Range& r : kRanges) n += r.count;
    return n;
}
}  // namespace

struct FontAtlas::Glyph {
    stbtt_packedchar packed;
};

struct FontAtlas::FontInfo {
    stbtt_fontinfo font;
};

FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() {
    delete info_;
}

bool FontAtlas::Load(std::string ttfBytes) {
    levels_.clear();
    kerns_.clear();
    delete info_;
    info_ = nullptr;
    bytes_ = std::move(ttfBytes);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes_.data());
    if (bytes_.size() < 12 || stbtt_GetFontOffsetForIndex(data, 0) < 0) {
        Log::Warning("font: not a TrueType font");
        return false;
    }
    auto* info = new FontInfo;
    if (!stbtt_InitFont(&info->font, data, stbtt_GetFontOffsetForIndex(data, 0))) {
        delete info;
        Log::Warning("font: unreadable TrueType font");
        return false;
    }
    info_ = info;
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info_->font, &ascent, &descent, &lineGap);
    // Sizes are "pixel heights" in stb's sense: ascent - descent fills the size.
    float unitsPerPixelSize = static_cast<float>(ascent - descent);
    if (unitsPerPixelSize <= 0) unitsPerPixelSize = 1;
    ascent_ = static_cast<float>(ascent) / unitsPerPixelSize;
    descent_ = static_cast<float>(-descent) / unitsPerPixelSize;
    lineGap_ = static_cast<float>(lineGap) / unitsPerPixelSize;
    kernScale_ = 1.0f / unitsPerPixelSize;

    const size_t total = GlyphCount();
    for (const Bake& bake : kBakes) {
        const float size = bake.size;
        Level level;
        level.bakedSize = size;
        level.side = bake.side;
        level.coverage.assign(static_cast<size_t>(bake.side) * bake.side, 0);
        level.glyphs.resize(total);
        stbtt_pack_context pack;
        if (!stbtt_PackBegin(&pack, level.coverage.data(), bake.side, bake.side, 0, 1, nullptr)) continue;
        stbtt_PackSetOversampling(&pack, bake.oversample, bake.oversample);
        std::vector<stbtt_packedchar> chars(total);
        std::vector<stbtt_pack_range> ranges;
        size_t offset = 0;
        for (const Range& r : kRanges) {
            stbtt_pack_range pr{};
            pr.font_size = size;
            pr.first_unicode_codepoint_in_range = static_cast<int>(r.first);
            pr.num_chars = static_cast<int>(r.count);
            pr.chardata_for_range = chars.data() + offset;
            ranges.push_back(pr);
            offset += r.count;
        }
        // Glyphs the font lacks are packed empty; a failed pack of a few glyphs still leaves the others
        // usable. One range per call: this stb_truetype remembers the font's missing-glyph slot across the
        // ranges of one call and copies it by an index of the wrong range (a read past the range's end).
        bool complete = true;
        for (stbtt_pack_range& range : ranges)
            complete = stbtt_PackFontRanges(&pack, data, 0, &range, 1) && complete;
        if (!complete)
            Log::Info("font: glyphs the font lacks draw as '?' (atlas " +
                      std::to_string(static_cast<int>(size)) + ")");
        stbtt_PackEnd(&pack);
        for (size_t i = 0; i < total; ++i) level.glyphs[i].packed = chars[i];
        levels_.push_back(std::move(level));
    }
    if (levels_.empty()) Log::Warning("font: packing the atlases failed");
    return !levels_.empty();
}

size_t FontAtlas::LevelFor(float pixelSize) const {
    for (size_t i = 0; i < levels_.size(); ++i)
        if (pixelSize <= levels_[i].bakedSize * 1.25f) return i;
    return levels_.empty() ? 0 : levels_.size() - 1;
}

const FontAtlas::Glyph* FontAtlas::Find(const Level& level, uint32_t codepoint) const {
    size_t offset = 0;
    for (const Range& r : kRanges) {
        if (codepoint >= r.first && codepoint < r.first + r.count) {
            const Glyph& g = level.glyphs[offset + (codepoint - r.first)];
            return (g.packed.x1 > g.packed.x0 || g.packed.xadvance > 0) ? &g : nullptr;
        }
        offset += r.count;
    }
    return nullptr;
}

float FontAtlas::Kern(uint32_t a, uint32_t b) const {
    if (!info_ || !a) return 0;
    const uint64_t pair = static_cast<uint64_t>(a) << 32 | b;
    if (auto found = kerns_.find(pair); found != kerns_.end()) return found->second;
    const float kern = static_cast<float>(stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(a),
                                                                        static_cast<int>(b))) *
                       kernScale_;
    // Bounded, whatever texts come (a player's own words).
    if (kerns_.size() >= kMaxKernPairs) kerns_.clear();
    kerns_.emplace(pair, kern);
    return kern;
}

uint32_t FontAtlas::NextCodepoint(std::string_view text, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    uint8_t c = byte(i++);
    if (c < 0x80) return c;
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return 0xFFFD;
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

float FontAtlas::Width(std::string_view line, float size) const {
    if (levels_.empty()) return 0;
    const Level& level = levels_.back();
    float scale = size / level.bakedSize;
    float x = 0;
    uint32_t prev = 0;
    for (size_t i = 0; i < line.size();) {
        uint32_t cp = NextCodepoint(line, i);
        const Glyph* g = Find(level, cp);
        if (!g) g = Find(level, '?');
        if (!g) continue;
        x += Kern(prev, cp) * size + g->packed.xadvance * scale;
        prev = cp;
    }
    return x;
}

void FontAtlas::Layout(std::string_view line, float size, size_t levelIndex,
                       std::vector<GlyphQuad>& out) const {
    if (levels_.empty()) return;
    const Level& level = levels_[std::min(levelIndex, levels_.size() - 1)];
    // Advances come from the large atlas so that the width of a text does not depend on the atlas drawn from.
    const Level& metrics = levels_.back();
    float scale = size / level.bakedSize;
    float metricScale = size / metrics.bakedSize;
    const float inv = 1.0f / static_cast<float>(level.side);
    float x = 0;
    uint32_t prev = 0;
    for (size_t i = 0; i < line.size();) {
        uint32_t cp = NextCodepoint(line, i);
        const Glyph* g = Find(level, cp);
        const Glyph* m = Find(metrics, cp);
        if (!g || !m) {
            cp = '?';
            g = Find(level, cp);
            m = Find(metrics, cp);
        }
        if (!g || !m) continue;
        x += Kern(prev, cp) * size;
        const stbtt_packedchar& p = g->packed;
        if (p.x1 > p.x0 && p.y1 > p.y0 && cp != ' ' && cp != 0xA0) {  // spaces only advance
            out.push_back({x + p.xoff * scale, p.yoff * scale, x + p.xoff2 * scale, p.yoff2 * scale,
                           p.x0 * inv, p.y0 * inv, p.x1 * inv, p.y1 * inv});
        }
        x += m->packed.xadvance * metricScale;
        prev = cp;
    }
}

}  // namespace tp::render
