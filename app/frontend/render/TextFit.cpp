#include "render/TextFit.h"

#include <algorithm>

#include "render/FontAtlas.h"

namespace tp::render {

namespace {
// A hair under the exact scale, so rounding never leaves a fitted line a fraction too wide.
constexpr float kFitMargin = 0.995f;

// Empty text gives one empty line and "a\n" gives "a" and an empty line, because the loop also
// runs when start equals the size.
void SplitParagraphs(std::string_view text, std::vector<std::string_view>& out) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// Word wrap of each paragraph at `size` inside `width`.
void Wrap(const FontAtlas& font, std::string_view text, float size, float width,
          std::vector<std::string_view>& out) {
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view paragraph = text.substr(start, end - start);
        start = end + 1;
        if (font.Width(paragraph, size) <= width) {
            out.push_back(paragraph);
            continue;
        }
        size_t lineStart = 0, lastBreak = std::string_view::npos;
        // Runs one step past the end so the last word is measured too. With room for five equal
        // letters, "aa bb cc" is cut at the second space into "aa bb" and "cc".
        for (size_t i = 0; i <= paragraph.size(); ++i) {
            if (i < paragraph.size() && paragraph[i] != ' ') continue;
            // Cuts at the previous space, not the current one. A word too wide by itself has no
            // earlier space to cut at and stays whole.
            if (font.Width(paragraph.substr(lineStart, i - lineStart), size) > width &&
                lastBreak != std::string_view::npos && lastBreak > lineStart) {
                out.push_back(paragraph.substr(lineStart, lastBreak - lineStart));
                lineStart = lastBreak + 1;
            }
            lastBreak = i;
        }
        out.push_back(paragraph.substr(lineStart));
    }
}

float WidestLine(const FontAtlas& font, const std::vector<std::string_view>& lines, float size) {
    float widest = 0;
    for (std::string_view line : lines) widest = std::max(widest, font.Width(line, size));
    return widest;
}
}  // namespace

float BlockHeight(const FontAtlas& font, std::size_t lines, float size) {
    if (lines == 0) return 0;
    // Three lines with line height 20, ascent 15 and descent 5 take 2 x 20 + 20 = 60.
    return font.LineHeight(size) * static_cast<float>(lines - 1) + font.Ascent(size) + font.Descent(size);
}

FittedText FitText(const FontAtlas& font, std::string_view text, float size, float width, float height) {
    FittedText fitted;
    FitText(font, text, size, width, height, fitted);
    return fitted;
}

void FitText(const FontAtlas& font, std::string_view text, float size, float width, float height,
             FittedText& fitted) {
    fitted.size = size;
    fitted.lines.clear();
    SplitParagraphs(text, fitted.lines);
    if (size <= 0 || !Overflows(font, fitted, width, height)) return;
    // The text laid out at `at`: its paragraphs wrapped to the width.
    auto layOut = [&](float at) {
        fitted.size = at;
        fitted.lines.clear();
        if (width > 0)
            Wrap(font, text, at, width * kFitMargin, fitted.lines);
        else
            SplitParagraphs(text, fitted.lines);
        return !Overflows(font, fitted, width, height);
    };
    // Wrapped at its own size first; smaller only when that does not fit.
    if (layOut(size)) return;
    const float floor = size * kMinFontScale;
    if (!layOut(floor)) return;  // too big even at the floor: drawn there, the test reports it
    // The largest size between the floor and the full size that fits, wrapped (fitting grows no worse as
    // the size goes down); a few halvings are well under a pixel.
    float fits = floor, fails = size;
    for (int i = 0; i < 8; ++i) {
        const float mid = (fits + fails) / 2;
        (layOut(mid) ? fits : fails) = mid;
    }
    layOut(fits);
}

bool Overflows(const FontAtlas& font, const FittedText& fitted, float width, float height) {
    if (width > 0 && WidestLine(font, fitted.lines, fitted.size) > width) return true;
    return height > 0 && BlockHeight(font, fitted.lines.size(), fitted.size) > height;
}

}  // namespace tp::render
