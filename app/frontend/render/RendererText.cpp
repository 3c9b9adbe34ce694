// The renderer's texts: the font's glyph atlases as pictures, and labels laid out into glyph quads.
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/render/Renderers.h"
#include "render/Renderer.h"
#include "render/TextFit.h"

namespace tp::render {

bool Renderer::LoadFont(std::string ttfBytes) {
    fontLevels_.clear();
    if (!font_.Load(std::move(ttfBytes))) return false;
    for (size_t level = 0; level < font_.levelCount(); ++level) {
        const int side = font_.AtlasSide(level);
        const std::vector<uint8_t>& coverage = font_.Coverage(level);
        // Only the rows glyphs were packed into (and one blank row): the rest of the bake is never sampled.
        int rows = 1;
        for (int y = side - 1; y >= 0 && rows == 1; --y)
            for (int x = 0; x < side; ++x)
                if (coverage[static_cast<size_t>(y) * side + x]) {
                    rows = std::min(side, y + 2);
                    break;
                }
        Texture glyphs;
        glyphs.name = "glyphs " + std::to_string(level);
        glyphs.width = side;
        glyphs.height = rows;
        // White glyphs with coverage as alpha, so vertex colours tint them: each pixel in one four-byte store
        // (writing its four bytes one by one took a throttled phone 0.1-0.15 s), into a buffer that is not
        // filled first (filling the picture's vector took the web build a tenth of its first frame), then
        // copied in at once.
        const size_t pixels = static_cast<size_t>(side) * rows;
        std::unique_ptr<uint8_t[]> rgba(new uint8_t[pixels * 4]);
        const uint8_t* from = coverage.data();
        for (size_t i = 0; i < pixels; ++i) {
            const uint8_t pixel[4] = {255, 255, 255, from[i]};
            std::memcpy(rgba.get() + i * 4, pixel, 4);
        }
        glyphs.rgba.assign(rgba.get(), rgba.get() + pixels * 4);
        fontLevels_.push_back(MakeTexture(std::move(glyphs)));
    }
    font_.ReleaseCoverage();
    return true;
}

void Renderer::DrawText(const Text& text, const Affine& world, const ScreenMap& map) {
    if (text.text.empty() || text.color.a <= 0) return;
    DrawTextRun(text.text, text.fontSize, text.transform().LocalRect(), static_cast<int>(text.alignment),
                text.color, text.outlineColor, text.bold, world, map);
}

void Renderer::DrawTextRun(std::string_view text, float size, Rect rect, int align, Color color,
                           Color outline, bool bold, const Affine& world, const ScreenMap& map) {
    if (!font_.loaded() || fontLevels_.empty() || size <= 0) return;
    float pixelSize = size * AffineScale(world) / map.unitsPerPixel;
    if (pixelSize < 1) return;
    size_t level = std::min(font_.LevelFor(pixelSize), fontLevels_.size() - 1);

    // A label too big for its box shrinks to fit, down to a floor, then wraps (render/TextFit.h).
    fitted_.lines.swap(lines_);
    FitText(font_, text, size, std::abs(rect.width), std::abs(rect.height), fitted_);
    fitted_.lines.swap(lines_);
    size = fitted_.size;
    pixelSize = size * AffineScale(world) / map.unitsPerPixel;
    if (pixelSize < 1) return;
    level = std::min(font_.LevelFor(pixelSize), fontLevels_.size() - 1);

    float lineHeight = font_.LineHeight(size);
    float blockHeight =
        lineHeight * static_cast<float>(lines_.size() - 1) + font_.Ascent(size) + font_.Descent(size);
    float centreY = rect.y + rect.height * 0.5f;
    float firstBaseline = centreY + blockHeight * 0.5f - font_.Ascent(size);

    Placement p = pages_->Find(fontLevels_[level], true);
    if (!p.texture) return;
    Use(p.texture);
    // Glyph coordinates are fractions of the baked atlas's side; on the page they are offset and rescaled.
    const float side = static_cast<float>(font_.AtlasSide(level));
    const float su = side / static_cast<float>(p.width), sv = side / static_cast<float>(p.height);
    const float ou = p.x0 / static_cast<float>(p.width), ov = p.y0 / static_cast<float>(p.height);
    SDL_Color fill = ToSdl(color);
    SDL_Color edge = ToSdl(outline);
    bool outlined = outline.a > 0;
    float outlineWidth = size * 0.06f;
    float boldOffset = size * 0.035f;
    static constexpr float kOutlineDirs[8][2] = {{1, 0},       {-1, 0},       {0, 1},        {0, -1},
                                                 {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
    for (size_t li = 0; li < lines_.size(); ++li) {
        std::string_view line = lines_[li];
        if (line.empty()) continue;
        float w = font_.Width(line, size);
        float x = align == static_cast<int>(Text::Align::Left)    ? rect.x
                  : align == static_cast<int>(Text::Align::Right) ? rect.x + rect.width - w
                                                                  : rect.x + rect.width * 0.5f - w * 0.5f;
        float baseline = firstBaseline - lineHeight * static_cast<float>(li);
        glyphs_.clear();
        font_.Layout(line, size, level, glyphs_);
        auto emit = [&](float dx, float dy, SDL_Color c) {
            for (const GlyphQuad& g : glyphs_) {
                AppendQuad(mesh_, map, world,
                           {x + dx + g.x0, baseline + dy - g.y1, x + dx + g.x1, baseline + dy - g.y0,
                            ou + g.u0 * su, ov + g.v1 * sv, ou + g.u1 * su, ov + g.v0 * sv},
                           c);
            }
        };
        if (outlined) {
            for (const auto& d : kOutlineDirs) {
                emit(d[0] * outlineWidth, d[1] * outlineWidth, edge);
                if (bold) emit(d[0] * outlineWidth + boldOffset, d[1] * outlineWidth, edge);
            }
        }
        emit(0, 0, fill);
        if (bold) emit(boldOffset, 0, fill);
    }
}

}  // namespace tp::render
