#include "render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/render/Texture.h"
#include "platform/services/LocalRewardedAds.h"

namespace tp::render {

namespace {
// A texture not drawn for this many frames is released (its sprite is most likely gone).
constexpr uint64_t kTextureIdleFrames = 600;

float AffineScale(const Affine& m) {
    return std::sqrt(std::abs(m.a * m.d - m.b * m.c));
}

// The rectangle an image or sprite of `sprite` size fills inside `r` when keeping its aspect.
Rect FitAspect(Rect r, Vec2 spriteSize) {
    if (spriteSize.x <= 0 || spriteSize.y <= 0 || r.width == 0 || r.height == 0) return r;
    float aspect = spriteSize.x / spriteSize.y;
    float w = r.width, h = r.height;
    if (std::abs(w / h) > aspect)
        w = h * aspect * (w < 0 ? -1.0f : 1.0f) * (h < 0 ? -1.0f : 1.0f);
    else
        h = w / aspect * (w < 0 ? -1.0f : 1.0f) * (h < 0 ? -1.0f : 1.0f);
    return {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
}

// Identity map for drawing in pixels with the origin at the bottom left (the ad card).
ScreenMap PixelMap(float w, float h) {
    return {1.0f, w * 0.5f, h * 0.5f, w, h};
}
}  // namespace

namespace {
// FNV-1a over plain values.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void Add(const T& v) {
        Bytes(&v, sizeof v);
    }
    void Add(const std::string& s) {
        Add(s.size());
        Bytes(s.data(), s.size());
    }
    void Add(const Color& c) {
        Add(c.r);
        Add(c.g);
        Add(c.b);
        Add(c.a);
    }
    void Add(const Affine& m) {
        const float v[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
        Bytes(v, sizeof v);
    }
};
}  // namespace

AdCardLayout LayoutAdCard(float width, float height) {
    float pw = width * 0.8f, ph = height * 0.5f;
    SDL_FRect panel{(width - pw) * 0.5f, (height - ph) * 0.5f, pw, ph};
    float bw = pw * 0.5f, bh = std::max(40.0f, ph * 0.14f);
    SDL_FRect close{panel.x + (pw - bw) * 0.5f, panel.y + ph - bh - ph * 0.08f, bw, bh};
    return {panel, close};
}

Renderer::Renderer(SDL_Renderer* sdl) : sdl_(sdl) {
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    items_.reserve(1024);
    batches_.reserve(256);
    mesh_.vertices.reserve(16384);
    mesh_.indices.reserve(24576);
}

Renderer::~Renderer() {
    for (auto& [id, cached] : textures_)
        if (cached.texture) SDL_DestroyTexture(cached.texture);
    for (SDL_Texture* t : fontTextures_) SDL_DestroyTexture(t);
}

bool Renderer::LoadFont(std::string ttfBytes) {
    for (SDL_Texture* t : fontTextures_) SDL_DestroyTexture(t);
    fontTextures_.clear();
    if (!font_.Load(std::move(ttfBytes))) return false;
    for (size_t level = 0; level < font_.levelCount(); ++level) {
        const int side = font_.AtlasSide(level);
        std::vector<uint32_t> rgba(static_cast<size_t>(side) * side);
        const std::vector<uint8_t>& coverage = font_.Coverage(level);
        // White glyphs with coverage as alpha, so vertex colours tint them.
        for (size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = 0x00FFFFFFu | (static_cast<uint32_t>(coverage[i]) << 24);
        SDL_Texture* t =
            SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, side, side);
        if (!t) {
            Log::Warning(std::string("renderer: font atlas texture: ") + SDL_GetError());
            fontTextures_.clear();
            return false;
        }
        SDL_UpdateTexture(t, nullptr, rgba.data(), side * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        fontTextures_.push_back(t);
    }
    font_.ReleaseCoverage();
    return true;
}

SDL_Texture* Renderer::TextureFor(const Texture& texture) {
    auto [it, inserted] = textures_.try_emplace(texture.id);
    CachedTexture& cached = it->second;
    cached.lastUsed = frame_;
    if (!inserted) return cached.texture;
    if (texture.width <= 0 || texture.height <= 0 ||
        texture.rgba.size() < static_cast<size_t>(texture.width) * texture.height * 4)
        return nullptr;
    cached.texture = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture.width,
                                       texture.height);
    if (!cached.texture) {
        Log::Warning("renderer: texture " + texture.name + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(cached.texture, nullptr, texture.rgba.data(), texture.width * 4);
    SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(cached.texture, SDL_ScaleModeLinear);
    return cached.texture;
}

void Renderer::SweepTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsed > kTextureIdleFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::Use(SDL_Texture* texture) {
    if (texture != batchTexture_) {
        Flush();
        batchTexture_ = texture;
    }
}

void Renderer::Flush() {
    // Closes the open batch: the indices since the last one, all drawn with batchTexture_.
    size_t first = batches_.empty() ? 0 : batches_.back().firstIndex + batches_.back().indexCount;
    if (mesh_.indices.size() > first)
        batches_.push_back({batchTexture_, first, mesh_.indices.size() - first});
}

void Renderer::Submit() {
    for (const Batch& b : batches_) {
        if (SDL_RenderGeometry(sdl_, b.texture, mesh_.vertices.data(),
                               static_cast<int>(mesh_.vertices.size()), mesh_.indices.data() + b.firstIndex,
                               static_cast<int>(b.indexCount)) != 0 &&
            !geometryErrorLogged_) {
            geometryErrorLogged_ = true;
            Log::Warning(std::string("renderer: drawing triangles failed: ") + SDL_GetError());
        }
    }
    stats_.vertices = mesh_.vertices.size();
    stats_.batches = batches_.size();
}

void Renderer::Draw(Engine& engine, const AdCardState* adCard) {
    Build(engine, adCard);
    SDL_Color bg = ToSdl(background_);
    SDL_SetRenderDrawColor(sdl_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(sdl_);
    Submit();
}

void Renderer::Build(Engine& engine, const AdCardState* adCard) {
    ++frame_;
    stats_ = {};
    int w = 1, h = 1;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    Camera* camera = engine.mainCamera();
    background_ = camera ? camera->backgroundColor : Color::Black();
    map_.width = static_cast<float>(w);
    map_.height = static_cast<float>(h);
    if (camera) {
        map_.unitsPerPixel = camera->UnitsPerPixel();
        Vec3 c = camera->transform().position();
        map_.cameraX = c.x;
        map_.cameraY = c.y;
    } else {
        map_.unitsPerPixel = std::max(Camera::kDesignWidth / map_.width, Camera::kDesignHeight / map_.height);
        map_.cameraX = map_.cameraY = 0;
    }
    batchTexture_ = nullptr;
    mesh_.Clear();
    batches_.clear();
    if (camera) {
        // Fingerprint() just built this frame's list.
        if (!itemsFresh_ || itemsFrame_ != engine.frameCount()) BuildDrawList(engine, items_);
        itemsFresh_ = false;
        stats_.items = items_.size();
        for (const DrawItem& item : items_) {
            switch (item.kind) {
                case DrawItem::Kind::Sprite:
                    DrawSprite(item);
                    break;
                case DrawItem::Kind::Image:
                    DrawImage(item);
                    break;
                case DrawItem::Kind::Text:
                    DrawText(*static_cast<const Text*>(item.component), item.world, map_);
                    break;
                case DrawItem::Kind::Line:
                    DrawLine(item);
                    break;
            }
        }
    }
    if (adCard && adCard->showing) DrawAdCard(*adCard);
    Flush();
    if (frame_ % 120 == 0) SweepTextures();
    stats_.textures = textures_.size();
}

uint64_t Renderer::Fingerprint(Engine& engine) {
    Hasher h;
    int w = 1, ht = 1;
    SDL_GetRendererOutputSize(sdl_, &w, &ht);
    h.Add(w);
    h.Add(ht);
    Camera* camera = engine.mainCamera();
    h.Add(camera);
    if (!camera) return h.h;
    h.Add(camera->backgroundColor);
    h.Add(camera->UnitsPerPixel());
    Vec3 c = camera->transform().position();
    h.Add(c.x);
    h.Add(c.y);
    BuildDrawList(engine, items_);
    itemsFresh_ = true;
    itemsFrame_ = engine.frameCount();
    for (const DrawItem& item : items_) {
        h.Add(item.component);
        h.Add(item.world);
        const Transform& t = item.component->transform();
        h.Add(t.size.x);
        h.Add(t.size.y);
        h.Add(t.pivot.x);
        h.Add(t.pivot.y);
        switch (item.kind) {
            case DrawItem::Kind::Sprite: {
                const auto& s = *static_cast<const SpriteRenderer*>(item.component);
                h.Add(s.sprite.get());
                h.Add(s.color);
                h.Add(s.size.x);
                h.Add(s.size.y);
                break;
            }
            case DrawItem::Kind::Image: {
                const auto& i = *static_cast<const Image*>(item.component);
                h.Add(i.sprite.get());
                h.Add(i.color);
                h.Add(i.type);
                h.Add(i.fillMethod);
                h.Add(i.fillAmount);
                h.Add(i.preserveAspect);
                break;
            }
            case DrawItem::Kind::Text: {
                const auto& x = *static_cast<const Text*>(item.component);
                h.Add(x.text);
                h.Add(x.fontSize);
                h.Add(x.alignment);
                h.Add(x.bold);
                h.Add(x.color);
                h.Add(x.outlineColor);
                break;
            }
            case DrawItem::Kind::Line: {
                const auto& l = *static_cast<const LineRenderer*>(item.component);
                h.Add(l.useWorldSpace);
                h.Add(l.width);
                h.Add(l.color);
                for (const Vec3& p : l.positions) {
                    h.Add(p.x);
                    h.Add(p.y);
                }
                break;
            }
        }
    }
    return h.h;
}

void Renderer::DrawSprite(const DrawItem& item) {
    const auto& s = *static_cast<const SpriteRenderer*>(item.component);
    const Sprite& sprite = *s.sprite;
    if (!sprite.texture) return;
    SDL_Texture* t = TextureFor(*sprite.texture);
    if (!t) return;
    Vec2 size = (s.size.x != 0 || s.size.y != 0) ? s.size : sprite.Size();
    Rect local{-sprite.pivot.x * size.x, -sprite.pivot.y * size.y, size.x, size.y};
    Use(t);
    AppendQuad(mesh_, map_, item.world,
               SpriteUv(local, sprite.rect, sprite.texture->width, sprite.texture->height), ToSdl(s.color));
}

void Renderer::DrawImage(const DrawItem& item) {
    const auto& image = *static_cast<const Image*>(item.component);
    if (image.color.a <= 0) return;
    Rect local = image.transform().LocalRect();
    const Sprite* sprite = image.sprite.get();
    SDL_Texture* t = nullptr;
    int tw = 1, th = 1;
    Rect spriteRect{0, 0, 1, 1};
    if (sprite && sprite->texture) {
        t = TextureFor(*sprite->texture);
        if (!t) return;
        tw = sprite->texture->width;
        th = sprite->texture->height;
        spriteRect = sprite->rect;
        if (local.width == 0 && local.height == 0) {
            Vec2 size = sprite->Size();
            local = {-image.transform().pivot.x * size.x, -image.transform().pivot.y * size.y, size.x,
                     size.y};
        }
        if (image.preserveAspect && image.type != Image::Type::Sliced)
            local = FitAspect(local, sprite->Size());
    }
    SDL_Color color = ToSdl(image.color);
    Use(t);
    bool sliced =
        image.type == Image::Type::Sliced && sprite &&
        (sprite->border[0] > 0 || sprite->border[1] > 0 || sprite->border[2] > 0 || sprite->border[3] > 0);
    if (sliced) {
        AppendSliced(mesh_, map_, item.world, local, spriteRect, tw, th, sprite->border,
                     sprite->pixelsPerUnit, color);
    } else if (image.type == Image::Type::Filled) {
        FillKind kind = image.fillMethod == Image::FillMethod::Horizontal ? FillKind::Horizontal
                        : image.fillMethod == Image::FillMethod::Vertical ? FillKind::Vertical
                                                                          : FillKind::Radial360;
        AppendFilled(mesh_, map_, item.world, SpriteUv(local, spriteRect, tw, th), kind, image.fillAmount,
                     color);
    } else {
        AppendQuad(mesh_, map_, item.world, SpriteUv(local, spriteRect, tw, th), color);
    }
}

void Renderer::DrawText(const Text& text, const Affine& world, const ScreenMap& map) {
    if (text.text.empty() || text.color.a <= 0) return;
    DrawTextRun(text.text, text.fontSize, text.transform().LocalRect(), static_cast<int>(text.alignment),
                text.color, text.outlineColor, text.bold, world, map);
}

void Renderer::DrawTextRun(std::string_view text, float size, Rect rect, int align, Color color,
                           Color outline, bool bold, const Affine& world, const ScreenMap& map) {
    if (!font_.loaded() || fontTextures_.empty() || size <= 0) return;
    float pixelSize = size * AffineScale(world) / map.unitsPerPixel;
    if (pixelSize < 1) return;
    size_t level = std::min(font_.LevelFor(pixelSize), fontTextures_.size() - 1);

    // Lines: the text's own breaks, then word wrap inside a rectangle of known width.
    lines_.clear();
    float maxWidth = std::abs(rect.width);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view paragraph = text.substr(start, end - start);
        if (maxWidth > 0 && font_.Width(paragraph, size) > maxWidth) {
            size_t lineStart = 0, lastBreak = std::string_view::npos;
            for (size_t i = 0; i <= paragraph.size(); ++i) {
                if (i < paragraph.size() && paragraph[i] != ' ') continue;
                if (font_.Width(paragraph.substr(lineStart, i - lineStart), size) > maxWidth &&
                    lastBreak != std::string_view::npos && lastBreak > lineStart) {
                    lines_.push_back(paragraph.substr(lineStart, lastBreak - lineStart));
                    lineStart = lastBreak + 1;
                }
                lastBreak = i;
            }
            lines_.push_back(paragraph.substr(lineStart));
        } else {
            lines_.push_back(paragraph);
        }
        start = end + 1;
    }

    float lineHeight = font_.LineHeight(size);
    float blockHeight =
        lineHeight * static_cast<float>(lines_.size() - 1) + font_.Ascent(size) + font_.Descent(size);
    float centreY = rect.y + rect.height * 0.5f;
    float firstBaseline = centreY + blockHeight * 0.5f - font_.Ascent(size);

    Use(fontTextures_[level]);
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
                           {x + dx + g.x0, baseline + dy - g.y1, x + dx + g.x1, baseline + dy - g.y0, g.u0,
                            g.v1, g.u1, g.v0},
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

void Renderer::DrawLine(const DrawItem& item) {
    const auto& line = *static_cast<const LineRenderer*>(item.component);
    if (line.color.a <= 0) return;
    points_.clear();
    for (const Vec3& p : line.positions)
        points_.push_back(map_.ToPixels(line.useWorldSpace ? p : item.world.Apply(p)));
    float width = line.width * (line.useWorldSpace ? 1.0f : AffineScale(item.world)) / map_.unitsPerPixel;
    Use(nullptr);
    AppendPolyline(mesh_, points_.data(), points_.size(), std::max(width, 1.0f), ToSdl(line.color));
}

void Renderer::DrawAdCard(const AdCardState& card) {
    float w = map_.width, h = map_.height;
    AdCardLayout layout = LayoutAdCard(w, h);
    Use(nullptr);
    AppendPixelRect(mesh_, {0, 0, w, h}, {0, 0, 0, 220});
    AppendPixelRect(mesh_, layout.panel, {250, 250, 250, 255});
    if (card.canClose) AppendPixelRect(mesh_, layout.closeButton, {60, 150, 90, 255});
    ScreenMap pixels = PixelMap(w, h);
    Affine identity;
    float size = std::max(18.0f, layout.panel.h * 0.08f);
    // Pixel rectangles are y-down; the text runs in y-up pixels.
    auto upRect = [&](SDL_FRect r) { return Rect{r.x, h - r.y - r.h, r.w, r.h}; };
    SDL_FRect title{layout.panel.x, layout.panel.y + layout.panel.h * 0.15f, layout.panel.w, size * 1.5f};
    DrawTextRun("Advertisement", size, upRect(title), static_cast<int>(Text::Align::Center),
                {0.2f, 0.2f, 0.2f, 1}, Color::Clear(), true, identity, pixels);
    SDL_FRect body{layout.panel.x, layout.panel.y + layout.panel.h * 0.4f, layout.panel.w, size * 1.5f};
    if (card.canClose) {
        DrawTextRun("Reward earned", size * 0.8f, upRect(body), static_cast<int>(Text::Align::Center),
                    {0.3f, 0.3f, 0.3f, 1}, Color::Clear(), false, identity, pixels);
        DrawTextRun("Close", size * 0.8f, upRect(layout.closeButton), static_cast<int>(Text::Align::Center),
                    Color::White(), Color::Clear(), true, identity, pixels);
    } else {
        scratch_ = "Reward in ";
        scratch_ += std::to_string(static_cast<int>(std::ceil(card.secondsLeft)));
        scratch_ += " s";
        DrawTextRun(scratch_, size * 0.8f, upRect(body), static_cast<int>(Text::Align::Center),
                    {0.3f, 0.3f, 0.3f, 1}, Color::Clear(), false, identity, pixels);
    }
}

}  // namespace tp::render
