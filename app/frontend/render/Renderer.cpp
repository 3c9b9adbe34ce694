#include "render/Renderer.h"

// The renderer's frame: the draw list's items to triangles, then the whole frame or only the regions that
// changed, in place or into the kept frame. Its other concerns have files of their own: fingerprints
// (Fingerprint.cpp), damage regions (DamageRegions.cpp), batching (RendererBatching.cpp), nine-slice
// opacity (NineSlice.cpp), text (RendererText.cpp) and the ad card (AdCard.cpp).
#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/render/Texture.h"
#include "platform/services/LocalRewardedAds.h"
#include "render/Fingerprint.h"
#include "render/Renderer.h"
#include "render/SdlDevice.h"

namespace tp::render {

namespace {
// A texture not drawn for this many frames is released (its sprite is most likely gone).
constexpr uint64_t kTextureIdleFrames = 600;
// A sprite rect of a picture moved to where the picture lies in its texture.
Rect Placed(Rect r, const Placement& p) {
    return {r.x + p.x0, r.y + p.y0, r.width, r.height};
}

// The rectangle an image or sprite of `sprite` size fills inside `r` when keeping its aspect.
Rect FitAspect(Rect r, Vec2 spriteSize) {
    if (spriteSize.x <= 0 || spriteSize.y <= 0 || r.width == 0 || r.height == 0) return r;
    float aspect = spriteSize.x / spriteSize.y;
    float w = r.width, h = r.height;
    // Sizes are compared without their signs, as a mirrored rectangle has a negative width or
    // height. The two sign factors give the recomputed side the sign it had before. A square
    // sprite in a 200 x 100 rectangle becomes 100 x 100 and moves in by 50.
    if (std::abs(w / h) > aspect)
        w = h * aspect * (w < 0 ? -1.0f : 1.0f) * (h < 0 ? -1.0f : 1.0f);
    else
        h = w / aspect * (w < 0 ? -1.0f : 1.0f) * (h < 0 ? -1.0f : 1.0f);
    return {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
}

// A region redrawn covers more than this share of the target: the whole frame is drawn instead, in one go.
constexpr float kWholeFrameShare = 0.5f;

}  // namespace

Renderer::Renderer(SDL_Renderer* sdl) : Renderer(std::make_unique<SdlDevice>(sdl)) {}

Renderer::Renderer(std::unique_ptr<RenderDevice> device)
    : device_(std::move(device)), pages_(std::make_unique<TexturePages>(*device_, device_->PageSide())) {
    items_.reserve(1024);
    itemHashes_.reserve(1024);
    spans_.reserve(1024);
    lastSpans_.reserve(1024);
    batches_.reserve(256);
    mesh_.vertices.reserve(16384);
    mesh_.indices.reserve(24576);
    regionIndices_.reserve(24576);
}

Renderer::~Renderer() {
    // The pictures go before the device that holds them.
    pages_.reset();
    device_->DestroyTexture(keptFrame_);
}

Placement Renderer::TextureFor(const std::shared_ptr<const Texture>& texture) {
    return pages_->Find(texture);
}

void Renderer::SetSharedPage(bool on) {
    pages_.reset();
    pages_ = std::make_unique<TexturePages>(*device_, on ? device_->PageSide() : 0);
}

void Renderer::SetPartialRedraw(bool on) {
    partial_ = on;
    // The next Draw then starts with a whole frame and does not trust a picture from before the
    // switch.
    frameValid_ = false;
}

bool Renderer::KeptFrameUsable(int width, int height) {
    if (!partial_) return false;
    if (keptFrame_ && keptWidth_ == width && keptHeight_ == height) return true;
    device_->DestroyTexture(keptFrame_);
    frameValid_ = false;
    keptFrame_ = device_->CreateFrameTexture(width, height);
    if (!keptFrame_) {
        // Without a texture to draw into, every frame is drawn whole, straight to the target.
        Log::Warning(std::string("renderer: no texture to keep the frame in: ") + SDL_GetError());
        partial_ = false;
        return false;
    }
    keptWidth_ = width;
    keptHeight_ = height;
    return true;
}

bool Renderer::RedrawInPlaceWherePossible() {
    SetTargetKeepsPicture(device_->RedrawsInPlace());
    return inPlace_;
}

void Renderer::Present() {
    if (changedInPlace_)
        device_->Present(changed_.regions.data(), changed_.count);
    else
        device_->Present(nullptr, 0);
}

void Renderer::Draw(Engine& engine, const AdCardState* adCard) {
    Build(engine, adCard);
    const int w = static_cast<int>(map_.width), h = static_cast<int>(map_.height);
    const bool inPlace = partial_ && inPlace_;
    const bool kept = !inPlace && KeptFrameUsable(w, h);
    bool whole = !(inPlace || kept) || !frameValid_ || frameHash_ != lastFrameHash_ || adCardShown_ ||
                 lastAdCardShown_;
    size_t regions = 0;
    float redrawn = 1;
    if (!whole) {
        regions = damage_.Find(lastSpans_, spans_, w, h);
        float pixels = 0;
        for (size_t i = 0; i < regions; ++i)
            pixels += static_cast<float>(damage_[i].w) * static_cast<float>(damage_[i].h);
        redrawn = pixels / (static_cast<float>(w) * static_cast<float>(h));
        whole = redrawn > kWholeFrameShare;
    }
    SDL_Color bg = ToSdl(background_);
    if (kept) device_->SetTarget(keptFrame_);
    if (whole) {
        device_->Clear(bg);
        Submit();
        stats_.redrawn = 1;
    } else {
        stats_.batches = 0;
        for (size_t i = 0; i < regions; ++i) {
            const SDL_Rect& region = damage_[i];
            device_->SetClip(&region);
            // Whatever lies under an opaque item holding the whole region (a panel's body round a breathing
            // button) is not drawn there: its pixels replace what is under them.
            const size_t first = FirstShownWithin(spans_, region);
            // Under an opaque cover the camera's background never shows.
            if (!covered_ && first == kNoSpan) device_->Fill(region, bg);
            if (first == kNoSpan) {
                SubmitWithin(region, 0);
                continue;
            }
            for (size_t j = 0; j < first; ++j)
                stats_.underOpaque += spans_[j].indexCount && Reaches(spans_[j].bounds, region);
            SubmitWithin(region, first);
        }
        if (regions) device_->SetClip(nullptr);
        stats_.redrawn = redrawn;
    }
    changedInPlace_ = inPlace && !whole;
    changed_.count = changedInPlace_ ? regions : 0;
    for (size_t i = 0; i < changed_.count; ++i) changed_.regions[i] = damage_[i];
    if (kept) device_->ShowFrame(keptFrame_);
    frameValid_ = inPlace || kept;
    std::swap(spans_, lastSpans_);
    lastFrameHash_ = frameHash_;
    lastAdCardShown_ = adCardShown_;
}

void Renderer::Build(Engine& engine, const AdCardState* adCard) {
    ++frame_;
    stats_ = {};
    int w = 1, h = 1;
    device_->OutputSize(w, h);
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
    pages_->BeginFrame(frame_);
    batchTexture_ = nullptr;
    mesh_.Clear();
    batches_.clear();
    spans_.clear();
    // Fingerprint() just built this frame's list and hashes.
    if (!itemsFresh_ || itemsFrame_ != engine.frameCount()) {
        frameHash_ = HashFrame(engine, w, h);
        items_.clear();
        if (camera) BuildDrawList(engine, items_);
        HashItems();
    }
    itemsFresh_ = false;
    if (camera) {
        stats_.items = items_.size();
        DrawItems();
    }
    adCardShown_ = adCard && adCard->showing;
    if (adCardShown_) {
        // Over everything; a frame with the card is always drawn whole, so its parts are spans of no item.
        DrawAdCard(*adCard);
    }
    HideCovered();
    if (frame_ % 120 == 0) pages_->Sweep(kTextureIdleFrames);
    stats_.textures = pages_->pictureCount();
    stats_.looseTextures = pages_->looseCount();
    stats_.repacks = pages_->repackCount();
}

void Renderer::Use(DeviceTexture* texture) {
    batchTexture_ = texture;
}

void Renderer::DrawItems() {
    for (size_t i = 0; i < items_.size(); ++i) {
        const DrawItem& item = items_[i];
        // The mesh's sizes before drawing mark where the item's own indices and vertices begin.
        const size_t firstIndex = mesh_.indices.size(), firstVertex = mesh_.vertices.size();
        // The Draw methods set these two only when they find something opaque, so the values of
        // the item before must not linger.
        opaqueItem_ = false;
        solidItem_ = {0, 0, 0, 0};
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
        // Opaque and upright: it hides what lies under it wherever it reaches.
        const bool upright = item.world.b == 0 && item.world.c == 0;
        // The bounds of a turned or sheared rectangle are larger than the rectangle, so only
        // upright ones may pass as opaque. An item that drew nothing gets a span as well, which
        // keeps spans and items matched by index.
        AddSpan(item.component, itemHashes_[i], firstIndex, firstVertex, opaqueItem_ && upright);
    }
}

uint64_t Renderer::Fingerprint(Engine& engine) {
    int w = 1, ht = 1;
    device_->OutputSize(w, ht);
    frameHash_ = HashFrame(engine, w, ht);
    items_.clear();
    if (engine.mainCamera()) BuildDrawList(engine, items_);
    HashItems();
    itemsFresh_ = true;
    itemsFrame_ = engine.frameCount();
    Hasher h;
    h(frameHash_, itemHashes_);
    return h.h;
}

void Renderer::HashItems() {
    itemHashes_.clear();
    for (const DrawItem& item : items_) itemHashes_.push_back(HashItem(item));
}

void Renderer::DrawSprite(const DrawItem& item) {
    const auto& s = *static_cast<const SpriteRenderer*>(item.component);
    const Sprite& sprite = *s.sprite;
    if (!sprite.texture || s.color.a <= 0) return;
    Placement p = TextureFor(sprite.texture);
    // Without a placement nothing is added, and DrawItems records an empty span.
    if (!p.texture) return;
    // A size of (0, 0) stands for the sprite's natural size; if just one side is 0, the size is
    // taken as given.
    Vec2 size = (s.size.x != 0 || s.size.y != 0) ? s.size : sprite.Size();
    // The pivot is a fraction of the size and lands on the local origin: pivot (0.5, 0) with size
    // 4 x 2 gives x from -2 to 2 and y from 0 to 2.
    Rect local{-sprite.pivot.x * size.x, -sprite.pivot.y * size.y, size.x, size.y};
    Use(p.texture);
    SDL_Color color = ToSdl(s.color);
    opaqueItem_ = p.opaque && color.a == 255;
    AppendQuad(mesh_, map_, item.world, SpriteUv(local, Placed(sprite.rect, p), p.width, p.height), color);
}

void Renderer::DrawImage(const DrawItem& item) {
    const auto& image = *static_cast<const Image*>(item.component);
    if (image.color.a <= 0) return;
    Rect local = image.transform().LocalRect();
    const Sprite* sprite = image.sprite.get();
    Placement p;
    Rect spriteRect{0, 0, 1, 1};
    if (sprite && sprite->texture) {
        p = TextureFor(sprite->texture);
        if (!p.texture) return;
        spriteRect = Placed(sprite->rect, p);
        if (local.width == 0 && local.height == 0) {
            Vec2 size = sprite->Size();
            local = {-image.transform().pivot.x * size.x, -image.transform().pivot.y * size.y, size.x,
                     size.y};
        }
        if (image.preserveAspect && image.type != Image::Type::Sliced)
            local = FitAspect(local, sprite->Size());
    }
    SDL_Color color = ToSdl(image.color);
    const int tw = p.width, th = p.height;
    Use(p.texture);
    bool sliced =
        image.type == Image::Type::Sliced && sprite &&
        (sprite->border[0] > 0 || sprite->border[1] > 0 || sprite->border[2] > 0 || sprite->border[3] > 0);
    if (sliced) {
        AppendSliced(mesh_, map_, item.world, local, spriteRect, tw, th, sprite->border,
                     sprite->pixelsPerUnit, color);
        // An opaque centre hides what lies under it (a panel's body over the screen it covers).
        if (color.a == 255 && item.world.b == 0 && item.world.c == 0 && opaqueCentres_.Of(image.sprite))
            solidItem_ = SlicedCentre(*sprite, local, item.world, map_);
    } else if (image.type == Image::Type::Filled) {
        FillKind kind = image.fillMethod == Image::FillMethod::Horizontal ? FillKind::Horizontal
                        : image.fillMethod == Image::FillMethod::Vertical ? FillKind::Vertical
                                                                          : FillKind::Radial360;
        AppendFilled(mesh_, map_, item.world, SpriteUv(local, spriteRect, tw, th), kind, image.fillAmount,
                     color);
    } else {
        // Untextured, or opaque pixels: the rectangle is solid.
        opaqueItem_ = (!p.texture || p.opaque) && color.a == 255;
        AppendQuad(mesh_, map_, item.world, SpriteUv(local, spriteRect, tw, th), color);
    }
}

void Renderer::DrawLine(const DrawItem& item) {
    const auto& line = *static_cast<const LineRenderer*>(item.component);
    if (line.color.a <= 0) return;
    points_.clear();
    for (const Vec3& p : line.positions)
        points_.push_back(map_.ToPixels(line.useWorldSpace ? p : item.world.Apply(p)));
    // Points in world space skip the item's transform, so their width skips its scale too.
    float width = line.width * (line.useWorldSpace ? 1.0f : AffineScale(item.world)) / map_.unitsPerPixel;
    Use(nullptr);
    // Widths below one pixel are raised to one, so a thin line does not vanish when the view is
    // small.
    AppendPolyline(mesh_, points_.data(), points_.size(), std::max(width, 1.0f), ToSdl(line.color));
}

}  // namespace tp::render
