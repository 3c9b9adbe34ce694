// A kept font bake: the bytes come back as they went in, and anything short of a whole bake for the same key
// (cut, damaged, of another font or bake, or with boxes outside its atlas) is refused.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "render/FontBake.h"

namespace tp::render {
namespace {

const FontBakeKey kKey{0x1234'5678'9abc'def0ull, 65432, 0x0fed'cba9'8765'4321ull};

// Two small atlases with glyphs in their top rows and nothing below (the encoding leaves the empty rows out).
std::vector<BakedLevel> SmallBake() {
    std::vector<BakedLevel> levels(2);
    for (size_t l = 0; l < levels.size(); ++l) {
        BakedLevel& level = levels[l];
        level.bakedSize = 30.0f + 50.0f * static_cast<float>(l);
        level.side = 64;
        level.coverage.assign(64 * 64, 0);
        for (size_t i = 0; i < 64 * 20; ++i) level.coverage[i] = static_cast<uint8_t>((i * 37 + l) % 251);
        level.glyphs = {{0, 0, 10, 12, -0.5f, -11.25f, 9.75f, 9.5f, 0.75f},
                        {11, 0, 11, 0, 0, 0, 4.0f, 0, 0},
                        {12, 1, 30, 19, 1.0f, -17.0f, 19.0f, 19.0f, 1.0f}};
    }
    return levels;
}

void ExpectSame(const std::vector<BakedLevel>& got, const std::vector<BakedLevel>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t l = 0; l < got.size(); ++l) {
        EXPECT_EQ(got[l].bakedSize, want[l].bakedSize);
        EXPECT_EQ(got[l].side, want[l].side);
        EXPECT_EQ(got[l].coverage, want[l].coverage);
        ASSERT_EQ(got[l].glyphs.size(), want[l].glyphs.size());
        for (size_t g = 0; g < got[l].glyphs.size(); ++g) {
            const PackedGlyph &a = got[l].glyphs[g], &b = want[l].glyphs[g];
            EXPECT_TRUE(a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1 && a.xoff == b.xoff &&
                        a.yoff == b.yoff && a.xadvance == b.xadvance && a.xoff2 == b.xoff2 &&
                        a.yoff2 == b.yoff2)
                << "level " << l << " glyph " << g;
        }
    }
}

TEST(FontBake, ComesBackAsItWentIn) {
    const std::vector<BakedLevel> levels = SmallBake();
    const std::string bytes = EncodeFontBake(kKey, levels);
    // The 44 empty rows of each atlas are not stored.
    EXPECT_LT(bytes.size(), 2u * 64 * 21 + 400);
    std::optional<std::vector<BakedLevel>> back = DecodeFontBake(bytes, kKey);
    ASSERT_TRUE(back);
    ExpectSame(*back, levels);
}

TEST(FontBake, RefusesEveryCutAndEveryDamagedByte) {
    const std::string bytes = EncodeFontBake(kKey, SmallBake());
    for (size_t n = 0; n < bytes.size(); n += 7)
        EXPECT_FALSE(DecodeFontBake(std::string_view(bytes).substr(0, n), kKey))
            << "cut to " << n << " bytes";
    EXPECT_FALSE(DecodeFontBake(bytes + '\0', kKey)) << "a byte too many";
    for (size_t at = 0; at < bytes.size(); at += 5) {
        std::string damaged = bytes;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
        EXPECT_FALSE(DecodeFontBake(damaged, kKey)) << "byte " << at << " damaged";
    }
}

TEST(FontBake, RefusesABakeOfAnotherFontOrBake) {
    const std::string bytes = EncodeFontBake(kKey, SmallBake());
    FontBakeKey otherFont = kKey, otherSize = kKey, otherBake = kKey;
    otherFont.fontHash ^= 1;
    otherSize.fontSize += 1;
    otherBake.bakeHash ^= 1u << 20;
    for (const FontBakeKey& key : {otherFont, otherSize, otherBake}) EXPECT_FALSE(DecodeFontBake(bytes, key));
}

// Whole bytes with a good checksum can still describe an impossible atlas: those are refused too.
TEST(FontBake, RefusesGlyphBoxesOutsideTheirAtlas) {
    struct Case {
        const char* what;
        PackedGlyph glyph;
    };
    const Case cases[] = {
        {"right edge past the side", {60, 0, 65, 10, 0, 0, 1, 0, 0}},
        {"bottom edge past the side", {0, 60, 5, 70, 0, 0, 1, 0, 0}},
        {"box turned inside out", {20, 0, 10, 10, 0, 0, 1, 0, 0}},
        {"a metric that is not a number", {0, 0, 5, 5, 0, 0, std::numeric_limits<float>::quiet_NaN(), 0, 0}},
        {"an infinite offset", {0, 0, 5, 5, std::numeric_limits<float>::infinity(), 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<BakedLevel> levels = SmallBake();
        levels[1].glyphs[2] = c.glyph;
        EXPECT_FALSE(DecodeFontBake(EncodeFontBake(kKey, levels), kKey)) << c.what;
    }
}

TEST(FontBake, HashTellsContentsApart) {
    const std::string a(1000, 'a');
    std::string b = a;
    b[999] = 'b';
    EXPECT_NE(HashBytes(a), HashBytes(b));
    EXPECT_NE(HashBytes(a), HashBytes(a.substr(0, 999)));
    EXPECT_NE(HashBytes(std::string(8, '\0')), HashBytes(std::string(16, '\0')));
    EXPECT_EQ(HashBytes(a), HashBytes(std::string(1000, 'a')));
}

}  // namespace
}  // namespace tp::render
