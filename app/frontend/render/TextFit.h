// Fitting a label into its box: a text too wide for its rectangle first wraps at spaces; only when the
// wrapped lines do not fit either is it drawn smaller, down to a floor of its size, wrapped again at each
// size. The renderer draws what this returns; the label test checks every localized term in every box with
// it, and that none is drawn below the smallest size a phone reads.
#pragma once

#include <string_view>
#include <vector>

namespace tp::render {

class FontAtlas;

// The smallest a label is drawn, as a share of its font size.
inline constexpr float kMinFontScale = 0.6f;

struct FittedText {
    float size = 0;                       // the size to draw at
    std::vector<std::string_view> lines;  // views into the text
};

// Lays out `text` (its own line breaks kept) at `size` into a box of `width` x `height` in the same units; a
// width or height of 0 or less does not bound. When it is too wide, it wraps at spaces; when the wrapped
// block is too tall (or a word too wide), the size shrinks to the largest that fits wrapped, but not below
// size x kMinFontScale.
FittedText FitText(const FontAtlas& font, std::string_view text, float size, float width, float height);
// The same into `out`, reusing its storage (the renderer's per-frame path allocates nothing).
void FitText(const FontAtlas& font, std::string_view text, float size, float width, float height,
             FittedText& out);
// Height of `lines` at `size`: the first line's ascent to the last one's descent.
float BlockHeight(const FontAtlas& font, std::size_t lines, float size);
// Whether the fitted text still runs out of the box (a word wider than the box at the floor, too many
// lines).
bool Overflows(const FontAtlas& font, const FittedText& fitted, float width, float height);

}  // namespace tp::render
