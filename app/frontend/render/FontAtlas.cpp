#include "render/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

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

// Changed whenever baking changes in a way the parameters above do not show (another packing or filter), so
// that bakes kept by an older game are baked anew.
constexpr int kBakerRevision = 1;
// Glyphs a kept bake must draw exactly as a fresh bake does before it is taken: a descender, a wide letter,
// a digit, an accented letter and the stand-in for missing glyphs.
constexpr uint32_t kProbes[] = {'g', 'W', '8', 0xE9, '?'};
constexpr int kProbeSide = 512;

FontBakeStore* gStore = nullptr;

PackedGlyph FromStb(const stbtt_packedchar& p) {
    return {p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xadvance, p.xoff2, p.yoff2};
}

// Packs `ranges` of code points at `bake`'s size into an atlas of `side` pixels, their glyphs in the order of
// the ranges; nullopt when the atlas cannot be made at all. `complete` tells whether every glyph fitted.
std::optional<BakedLevel> BakeLevel(const unsigned char* font, const Bake& bake, int side,
                                    const std::vector<Range>& ranges, bool& complete) {
    size_t total = 0;
    for (const Range& r : ranges) total += r.count;
    BakedLevel level;
    level.bakedSize = bake.size;
    level.side = side;
    level.coverage.assign(static_cast<size_t>(side) * side, 0);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, level.coverage.data(), side, side, 0, 1, nullptr)) return std::nullopt;
    stbtt_PackSetOversampling(&pack, bake.oversample, bake.oversample);
    std::vector<stbtt_packedchar> chars(total);
    size_t offset = 0;
    // Glyphs the font lacks are packed empty; a failed pack of a few glyphs still leaves the others usable.
    // One range per call: this stb_truetype remembers the font's missing-glyph slot across the ranges of one
    // call and copies it by an index of the wrong range (a read past the range's end).
    complete = true;
    for (const Range& r : ranges) {
        stbtt_pack_range range{};
        range.font_size = bake.size;
        range.first_unicode_codepoint_in_range = static_cast<int>(r.first);
        range.num_chars = static_cast<int>(r.count);
        range.chardata_for_range = chars.data() + offset;
        complete = stbtt_PackFontRanges(&pack, font, 0, &range, 1) && complete;
        offset += r.count;
    }
    stbtt_PackEnd(&pack);
    level.glyphs.reserve(total);
    for (const stbtt_packedchar& c : chars) level.glyphs.push_back(FromStb(c));
    return level;
}

// The place of `codepoint` among the baked glyphs, or -1.
int GlyphIndex(uint32_t codepoint) {
    size_t offset = 0;
    for (const Range& r : kRanges) {
        if (codepoint >= r.first && codepoint < r.first + r.count)
            return static_cast<int>(offset + codepoint - r.first);
        offset += r.count;
    }
    return -1;
}

// Two glyphs draw the same: the same metrics, and the same coverage in boxes of the same size.
bool SameGlyph(const BakedLevel& a, const PackedGlyph& ga, const BakedLevel& b, const PackedGlyph& gb) {
    const int w = ga.x1 - ga.x0, h = ga.y1 - ga.y0;
    if (w != gb.x1 - gb.x0 || h != gb.y1 - gb.y0 || ga.xoff != gb.xoff || ga.yoff != gb.yoff ||
        ga.xadvance != gb.xadvance || ga.xoff2 != gb.xoff2 || ga.yoff2 != gb.yoff2)
        return false;
    for (int y = 0; y < h; ++y) {
        const uint8_t* rowA = a.coverage.data() + static_cast<size_t>(ga.y0 + y) * a.side + ga.x0;
        const uint8_t* rowB = b.coverage.data() + static_cast<size_t>(gb.y0 + y) * b.side + gb.x0;
        if (!std::equal(rowA, rowA + w, rowB)) return false;
    }
    return true;
}
}  // namespace

struct FontAtlas::FontInfo {
    stbtt_fontinfo font;
};

FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() {
    delete info_;
}

void FontAtlas::KeepBakesIn(FontBakeStore* store) {
    gStore = store;
}

bool FontAtlas::Load(std::string ttfBytes) {
    levels_.clear();
    kerns_.clear();
    fromKeptBake_ = false;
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

    if (gStore) {
        if (std::optional<std::string> kept = gStore->Read(); kept && TakeKept(*kept)) return true;
    }
    const std::vector<Range> ranges(std::begin(kRanges), std::end(kRanges));
    for (const Bake& bake : kBakes) {
        bool complete = true;
        std::optional<BakedLevel> level = BakeLevel(data, bake, bake.side, ranges, complete);
        if (!level) continue;
        if (!complete)
            Log::Info("font: glyphs the font lacks draw as '?' (atlas " +
                      std::to_string(static_cast<int>(bake.size)) + ")");
        levels_.push_back(std::move(*level));
    }
    if (levels_.empty()) {
        Log::Warning("font: packing the atlases failed");
        return false;
    }
    if (gStore) gStore->Write(EncodeFontBake(BakeKeyFor(bytes_), levels_));
    return true;
}

FontBakeKey FontAtlas::BakeKeyFor(std::string_view ttfBytes) {
    std::string bake = "baker " + std::to_string(kBakerRevision) + "; stb glyph " +
                       std::to_string(sizeof(stbtt_packedchar)) + "; code points";
    for (const Range& r : kRanges) bake += " " + std::to_string(r.first) + "+" + std::to_string(r.count);
    bake += "; atlases";
    for (const Bake& b : kBakes)
        bake += " " + std::to_string(b.size) + "px/" + std::to_string(b.side) + "x" +
                std::to_string(b.oversample);
    return {HashBytes(ttfBytes), ttfBytes.size(), HashBytes(bake)};
}

// A kept bake is taken when it decodes whole for this font and bake, has the atlases a fresh bake would
// have, and its probe glyphs match the same glyphs baked now (which a bake by another baker, or bytes damaged
// behind a good checksum, would not).
bool FontAtlas::TakeKept(std::string_view kept) {
    std::optional<std::vector<BakedLevel>> levels = DecodeFontBake(kept, BakeKeyFor(bytes_));
    bool fits = levels && levels->size() == std::size(kBakes);
    for (size_t i = 0; fits && i < levels->size(); ++i) {
        const BakedLevel& level = (*levels)[i];
        const Bake& bake = kBakes[i];
        fits = level.bakedSize == bake.size && level.side == bake.side && level.glyphs.size() == GlyphCount();
        std::vector<Range> probes;
        for (uint32_t cp : kProbes) probes.push_back({cp, 1});
        bool complete = true;
        std::optional<BakedLevel> fresh =
            fits ? BakeLevel(reinterpret_cast<const unsigned char*>(bytes_.data()), bake, kProbeSide, probes,
                             complete)
                 : std::nullopt;
        fits = fresh && complete;
        for (size_t k = 0; fits && k < std::size(kProbes); ++k)
            fits = SameGlyph(level, level.glyphs[static_cast<size_t>(GlyphIndex(kProbes[k]))], *fresh,
                             fresh->glyphs[k]);
    }
    if (!fits) {
        Log::Info("font: the kept glyph atlases are not this font's bake; baking them anew");
        return false;
    }
    levels_ = std::move(*levels);
    fromKeptBake_ = true;
    return true;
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
            return (g.x1 > g.x0 || g.xadvance > 0) ? &g : nullptr;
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
        x += Kern(prev, cp) * size + g->xadvance * scale;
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
        const Glyph& p = *g;
        if (p.x1 > p.x0 && p.y1 > p.y0 && cp != ' ' && cp != 0xA0) {  // spaces only advance
            out.push_back({x + p.xoff * scale, p.yoff * scale, x + p.xoff2 * scale, p.yoff2 * scale,
                           p.x0 * inv, p.y0 * inv, p.x1 * inv, p.y1 * inv});
        }
        x += m->xadvance * metricScale;
        prev = cp;
    }
}

}  // namespace tp::render
