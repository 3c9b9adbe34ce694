// The glyph atlas: UTF-8 decoding (malformed bytes never crash), widths that add up, kerning that does not
// depend on what was laid out before, and a font that does not load leaving texts empty rather than broken.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "render/FontAtlas.h"

namespace tp::render {
namespace {

// Debian's fonts-comfortaa (a bootstrap package), the same family as the game's font.
std::string FontBytes(const std::string& style = "Regular") {
    std::ifstream in("/usr/share/fonts/truetype/comfortaa/Comfortaa-" + style + ".ttf", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    struct Case {
        std::string text;
        std::vector<uint32_t> codepoints;
    };
    const Case cases[] = {
        {"A", {'A'}},
        {"\xC3\xA9", {0xE9}},
        {"\xE2\x82\xAC", {0x20AC}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xC3", {0xFFFD}},                       // cut short
        {"\xE2\x28\xA1", {0xFFFD, '(', 0xFFFD}},  // a bad continuation
        {"\xFF"
         "a",
         {0xFFFD, 'a'}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> got;
        for (size_t i = 0; i < c.text.size();) got.push_back(FontAtlas::NextCodepoint(c.text, i));
        EXPECT_EQ(got, c.codepoints) << c.text;
    }
}

TEST(FontAtlas, RejectsBytesThatAreNotAFont) {
    FontAtlas font;
    EXPECT_FALSE(font.Load(""));
    EXPECT_FALSE(font.Load(std::string(200, 'x')));
    EXPECT_FALSE(font.loaded());
    EXPECT_EQ(font.Width("abc", 40), 0.0f);
    std::vector<GlyphQuad> quads;
    font.Layout("abc", 40, 0, quads);
    EXPECT_TRUE(quads.empty());
}

TEST(FontAtlas, LaysOutEveryLetterAndScalesWithSize) {
    std::string bytes = FontBytes();
    if (bytes.empty()) GTEST_SKIP() << "fonts-comfortaa is not installed";
    FontAtlas font;
    ASSERT_TRUE(font.Load(bytes));
    const std::string letters = "The quick brown fox jumps over the lazy dog 0123456789 Lv:";
    for (size_t level = 0; level < font.levelCount(); ++level) {
        std::vector<GlyphQuad> quads;
        font.Layout(letters, 40, level, quads);
        size_t visible = 0;
        for (char c : letters) visible += c != ' ';
        EXPECT_EQ(quads.size(), visible) << "level " << level;  // no letter missing from either atlas
    }
    EXPECT_NEAR(font.Width("Hello", 80), 2 * font.Width("Hello", 40), 0.5f);
    EXPECT_NEAR(font.Width("ab", 40), font.Width("a", 40) + font.Width("b", 40), 2.0f);
    // Code points outside the atlas draw as '?', not as nothing.
    std::vector<GlyphQuad> quads;
    font.Layout("\xE4\xB8\xAD", 40, 0, quads);
    EXPECT_EQ(quads.size(), 1u);
    EXPECT_LT(font.LevelFor(20), font.LevelFor(200));
}

TEST(FontAtlas, KerningDoesNotDependOnTheTextsLaidOutBefore) {
    std::string bytes = FontBytes();
    if (bytes.empty()) GTEST_SKIP() << "fonts-comfortaa is not installed";
    FontAtlas fresh, used;
    ASSERT_TRUE(fresh.Load(bytes));
    ASSERT_TRUE(used.Load(bytes));
    // A pair the font kerns, so that a kerning looked up wrongly would show.
    std::string kerned;
    for (const char* pair : {"AV", "To", "Yo", "LT", "AT", "Te", "VA", "Ty", "Wa"})
        if (std::abs(fresh.Width(pair, 40) - fresh.Width(std::string(1, pair[0]), 40) -
                     fresh.Width(std::string(1, pair[1]), 40)) > 0.1f)
            kerned += pair;
    ASSERT_FALSE(kerned.empty()) << "the font kerns none of the pairs tried";
    const std::string text = kerned + " Level Complete! Tap " + kerned;
    const float width = fresh.Width(text, 40);
    EXPECT_EQ(used.Width(text, 40), width);
    EXPECT_EQ(used.Width(text, 40), width) << "the second time";
    // More pairs than are kept: the ones kept are dropped and looked up again.
    auto utf8 = [](uint32_t cp) {
        return cp < 0x80 ? std::string(1, char(cp))
                         : std::string{char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
    };
    std::vector<uint32_t> baked;
    for (uint32_t cp = 0x21; cp < 0x180; ++cp)
        if (cp < 0x7F || cp > 0xA0) baked.push_back(cp);
    std::string many;
    size_t pairs = 0;
    for (size_t i = 0; i < baked.size() && pairs <= FontAtlas::kMaxKernPairs; ++i)
        for (size_t j = 0; j < baked.size(); ++j, ++pairs) many += utf8(baked[i]) + utf8(baked[j]);
    used.Width(many, 40);
    EXPECT_EQ(used.Width(text, 40), width) << "after " << many.size() << " bytes of other pairs";
    std::vector<GlyphQuad> a, b;
    fresh.Layout(text, 40, 0, a);
    used.Layout(text, 40, 0, b);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].x0, b[i].x0) << "glyph " << i;
}

// A store in memory, installed for one test.
struct MemoryStore : FontBakeStore {
    std::optional<std::string> kept;
    int writes = 0;
    MemoryStore() { FontAtlas::KeepBakesIn(this); }
    ~MemoryStore() override { FontAtlas::KeepBakesIn(nullptr); }
    std::optional<std::string> Read() override { return kept; }
    void Write(std::string bake) override {
        kept = std::move(bake);
        ++writes;
    }
};

// What a font draws: every atlas's coverage, and the quads and width of a text with letters of all kinds.
struct Drawn {
    std::vector<std::vector<uint8_t>> coverage;
    std::vector<float> quads;
    float width = 0;
    bool operator==(const Drawn&) const = default;
};
Drawn DrawnBy(const FontAtlas& font) {
    const std::string text =
        "Lv 12: Wg\xC3\xA9\xC3\x9F\xC5\x93 \xE2\x80\x94 \xE2\x82\xAC"
        "5 ?";
    Drawn d;
    for (size_t level = 0; level < font.levelCount(); ++level) {
        d.coverage.push_back(font.Coverage(level));
        std::vector<GlyphQuad> quads;
        font.Layout(text, 37, level, quads);
        for (const GlyphQuad& q : quads)
            d.quads.insert(d.quads.end(), {q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1});
    }
    d.width = font.Width(text, 37);
    return d;
}

TEST(FontAtlas, TakesItsKeptBakeAndDrawsTheSame) {
    std::string bytes = FontBytes();
    if (bytes.empty()) GTEST_SKIP() << "fonts-comfortaa is not installed";
    Drawn fresh;
    {
        FontAtlas plain;  // no store: as the desktop bakes
        ASSERT_TRUE(plain.Load(bytes));
        fresh = DrawnBy(plain);
    }
    MemoryStore store;
    FontAtlas first;
    ASSERT_TRUE(first.Load(bytes));
    EXPECT_FALSE(first.fromKeptBake());
    EXPECT_EQ(store.writes, 1);
    EXPECT_TRUE(DrawnBy(first) == fresh);

    FontAtlas second;
    ASSERT_TRUE(second.Load(bytes));
    EXPECT_TRUE(second.fromKeptBake());
    EXPECT_EQ(store.writes, 1) << "a kept bake that was taken is not written again";
    EXPECT_TRUE(DrawnBy(second) == fresh);
}

// Whatever the store hands back that is not this font's whole bake is baked anew (and kept in its place); the
// text draws as a fresh bake draws.
TEST(FontAtlas, BakesAnewOverAKeptBakeThatDoesNotFit) {
    std::string regular = FontBytes(), bold = FontBytes("Bold");
    if (regular.empty() || bold.empty()) GTEST_SKIP() << "fonts-comfortaa is not installed";
    Drawn fresh;
    std::string regularBake;
    {
        MemoryStore store;
        FontAtlas font;
        ASSERT_TRUE(font.Load(regular));
        fresh = DrawnBy(font);
        regularBake = *store.kept;
    }
    // Bytes that pass every check of the file but whose glyph 'g' differs by one pixel, as a bake by another
    // baker of the same font would.
    std::string forged;
    {
        const FontBakeKey key = FontAtlas::BakeKeyFor(regular);
        std::vector<BakedLevel> levels = *DecodeFontBake(regularBake, key);
        const PackedGlyph& g = levels[0].glyphs['g' - 0x20];
        uint8_t& pixel = levels[0].coverage[static_cast<size_t>(g.y0 + 3) * levels[0].side + g.x0 + 3];
        pixel = static_cast<uint8_t>(pixel ^ 0x01);
        forged = EncodeFontBake(key, levels);
    }
    std::string damaged = regularBake;
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x40);
    struct Case {
        const char* what;
        std::optional<std::string> kept;
    };
    const Case cases[] = {
        {"nothing kept", std::nullopt},
        {"an empty file", std::string()},
        {"a byte damaged", damaged},
        {"cut short", regularBake.substr(0, regularBake.size() - 100)},
        {"a probe glyph unlike a fresh bake's", forged},
    };
    for (const Case& c : cases) {
        MemoryStore store;
        store.kept = c.kept;
        FontAtlas font;
        ASSERT_TRUE(font.Load(regular)) << c.what;
        EXPECT_FALSE(font.fromKeptBake()) << c.what;
        EXPECT_EQ(store.writes, 1) << c.what;
        EXPECT_EQ(store.kept, regularBake) << c.what;
        EXPECT_TRUE(DrawnBy(font) == fresh) << c.what;
    }
    // The kept bake of another font is not taken for this one.
    MemoryStore store;
    store.kept = regularBake;
    FontAtlas font;
    ASSERT_TRUE(font.Load(bold));
    EXPECT_FALSE(font.fromKeptBake());
    EXPECT_EQ(store.writes, 1);
    EXPECT_FALSE(DrawnBy(font) == fresh);
}

TEST(FontAtlas, NotAFontWritesNoBake) {
    MemoryStore store;
    store.kept = std::string(300, 'x');
    FontAtlas font;
    EXPECT_FALSE(font.Load(std::string(200, 'x')));
    EXPECT_EQ(store.writes, 0);
}

}  // namespace
}  // namespace tp::render
