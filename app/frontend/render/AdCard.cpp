#include "render/AdCard.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Renderers.h"
#include "platform/services/LocalRewardedAds.h"
#include "render/Renderer.h"

namespace tp::render {

namespace {
// Identity map for drawing in pixels with the origin at the bottom left.
ScreenMap PixelMap(float w, float h) {
    return {1.0f, w * 0.5f, h * 0.5f, w, h};
}
}  // namespace

AdCardLayout LayoutAdCard(float width, float height) {
    float pw = width * 0.8f, ph = height * 0.5f;
    SDL_FRect panel{(width - pw) * 0.5f, (height - ph) * 0.5f, pw, ph};
    float bw = pw * 0.5f, bh = std::max(40.0f, ph * 0.14f);
    SDL_FRect close{panel.x + (pw - bw) * 0.5f, panel.y + ph - bh - ph * 0.08f, bw, bh};
    return {panel, close};
}

void Renderer::DrawAdCard(const AdCardState& card) {
    float w = map_.width, h = map_.height;
    AdCardLayout layout = LayoutAdCard(w, h);
    // Each part is a span of its own (of no item), as it draws with a texture of its own.
    size_t firstIndex = mesh_.indices.size(), firstVertex = mesh_.vertices.size();
    auto endPart = [&] {
        AddSpan(nullptr, 0, firstIndex, firstVertex, false);
        firstIndex = mesh_.indices.size();
        firstVertex = mesh_.vertices.size();
    };
    Use(nullptr);
    AppendPixelRect(mesh_, {0, 0, w, h}, {0, 0, 0, 220});
    AppendPixelRect(mesh_, layout.panel, {250, 250, 250, 255});
    // Green once the countdown is over; grey before, when closing is early (it closes all the same).
    if (card.canClose)
        AppendPixelRect(mesh_, layout.closeButton, {60, 150, 90, 255});
    else if (card.canCloseEarly)
        AppendPixelRect(mesh_, layout.closeButton, {140, 140, 140, 255});
    endPart();
    ScreenMap pixels = PixelMap(w, h);
    Affine identity;
    float size = std::max(18.0f, layout.panel.h * 0.08f);
    // Pixel rectangles are y-down; the text runs in y-up pixels.
    auto upRect = [&](SDL_FRect r) { return Rect{r.x, h - r.y - r.h, r.w, r.h}; };
    SDL_FRect title{layout.panel.x, layout.panel.y + layout.panel.h * 0.15f, layout.panel.w, size * 1.5f};
    DrawTextRun("Advertisement", size, upRect(title), static_cast<int>(Text::Align::Center),
                {0.2f, 0.2f, 0.2f, 1}, Color::Clear(), true, identity, pixels);
    endPart();
    SDL_FRect body{layout.panel.x, layout.panel.y + layout.panel.h * 0.4f, layout.panel.w, size * 1.5f};
    if (card.canClose) {
        DrawTextRun("Thanks for watching", size * 0.8f, upRect(body), static_cast<int>(Text::Align::Center),
                    {0.3f, 0.3f, 0.3f, 1}, Color::Clear(), false, identity, pixels);
        endPart();
        DrawTextRun("Close", size * 0.8f, upRect(layout.closeButton), static_cast<int>(Text::Align::Center),
                    Color::White(), Color::Clear(), true, identity, pixels);
        endPart();
    } else {
        scratch_ = "Ad ends in ";
        scratch_ += std::to_string(static_cast<int>(std::ceil(card.secondsLeft)));
        scratch_ += " s";
        DrawTextRun(scratch_, size * 0.8f, upRect(body), static_cast<int>(Text::Align::Center),
                    {0.3f, 0.3f, 0.3f, 1}, Color::Clear(), false, identity, pixels);
        endPart();
        if (card.canCloseEarly)
            DrawTextRun("Close", size * 0.8f, upRect(layout.closeButton),
                        static_cast<int>(Text::Align::Center), Color::White(), Color::Clear(), true, identity,
                        pixels);
        endPart();
    }
}

}  // namespace tp::render
