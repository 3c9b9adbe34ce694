// The text font: a TrueType font baked with stb_truetype into glyph atlases at two pixel sizes (a small one
// for labels, a large one for headings), and the layout of a line of UTF-8 text into glyph quads. No SDL
// here: the renderer uploads the atlases and draws the quads. Where a front end keeps bakes between starts
// (FontBakeStore), a start takes the kept one instead of baking again, once it has checked it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "render/FontBake.h"

namespace tp::render {

// Keeps the baked atlases from one start to the next (the web page keeps them in the browser's cache
// storage), since baking them takes a phone's browser a large part of its start-up.
class FontBakeStore {
public:
    virtual ~FontBakeStore() = default;
    // The bake an earlier start kept, if any: of this font or another, whole or damaged.
    virtual std::optional<std::string> Read() = 0;
    // A fresh bake, to keep for the next start.
    virtual void Write(std::string bake) = 0;
};

// One glyph of laid-out text, in pixels of the requested size: x right, y down from the baseline; uv in 0
// .. 1.
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

class FontAtlas {
public:
    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Bakes the atlases, or takes the store's kept bake when it is this font's, whole, with this bake's
    // parameters and glyphs the same as a fresh bake's; false (and nothing baked) when the bytes are not a
    // usable font.
    bool Load(std::string ttfBytes);
    // Where every later Load looks for a kept bake and keeps a fresh one; nullptr (the default): nowhere.
    static void KeepBakesIn(FontBakeStore* store);
    // The last Load took a kept bake rather than baking.
    bool fromKeptBake() const { return fromKeptBake_; }
    // What a bake of these font bytes is made from (the font and this game's bake parameters).
    static FontBakeKey BakeKeyFor(std::string_view ttfBytes);
    bool loaded() const { return !levels_.empty(); }

    size_t levelCount() const { return levels_.size(); }
    // Alpha coverage of atlas `level`, AtlasSide(level) squared bytes.
    const std::vector<uint8_t>& Coverage(size_t level) const { return levels_[level].coverage; }
    int AtlasSide(size_t level) const { return levels_[level].side; }
    // Frees the coverage bitmaps once they have been uploaded (layout keeps working).
    void ReleaseCoverage() {
        for (Level& l : levels_) std::vector<uint8_t>().swap(l.coverage);
    }
    // The atlas whose baked size suits text drawn `pixelSize` pixels tall.
    size_t LevelFor(float pixelSize) const;

    // Vertical metrics at `size` pixels: above and below the baseline (descent is positive down), and line
    // step.
    float Ascent(float size) const { return ascent_ * size; }
    float Descent(float size) const { return descent_ * size; }
    float LineHeight(float size) const { return (ascent_ + descent_ + lineGap_) * size; }

    // Width of `line` at `size` pixels.
    float Width(std::string_view line, float size) const;
    // Glyph quads of `line` at `size` pixels with the pen starting at x = 0 on the baseline; appended to
    // `out`.
    void Layout(std::string_view line, float size, size_t level, std::vector<GlyphQuad>& out) const;

    // Kerned pairs kept at most (then they are looked up afresh).
    static constexpr size_t kMaxKernPairs = 1 << 16;

    // Decodes one UTF-8 code point at `i` (advancing it); malformed bytes give U+FFFD.
    static uint32_t NextCodepoint(std::string_view text, size_t& i);

private:
    using Glyph = PackedGlyph;
    using Level = BakedLevel;  // glyphs indexed by the code point's place in kRanges
    const Glyph* Find(const Level& level, uint32_t codepoint) const;
    float Kern(uint32_t a, uint32_t b) const;
    bool TakeKept(std::string_view kept);

    std::string bytes_;
    struct FontInfo;
    FontInfo* info_ = nullptr;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // per pixel of size
    float kernScale_ = 0;                           // font units -> fraction of a pixel size
    std::vector<Level> levels_;
    // Kerning of the pairs met so far (a pair's two code points as the key): walking the font's kerning
    // tables for every pair of every text laid out each frame was most of a still panel's main thread.
    mutable std::unordered_map<uint64_t, float> kerns_;
    bool fromKeptBake_ = false;
};

}  // namespace tp::render
