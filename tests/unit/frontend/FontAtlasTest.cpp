// The glyph atlas: UTF-8 decoding (malformed bytes never crash), widths that add up, and a font that does not
// load leaving texts empty rather than broken.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "render/FontAtlas.h"

namespace tp::render {
namespace {

// Debian's fonts-comfortaa (a bootstrap package), the same family as the game's font.
std::string FontBytes() {
    std::ifstream in("/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf", std::ios::binary);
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

}  // namespace
}  // namespace tp::render
