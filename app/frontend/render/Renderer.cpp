#include "render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/render/Texture.h"
#include "platform/services/LocalRewardedAds.h"
#include "render/TextFit.h"

namespace tp::render {

namespace {
// A texture not drawn for this many frames is released (its sprite is most likely gone).
constexpr uint64_t kTextureIdleFrames = 600;
// The shared page's side, where the renderer allows one so big: room for the glyph atlases, the interface
// art and a tile set's faces.
constexpr int kPageSide = 2048;

int PageSideFor(SDL_Renderer* sdl) {
    SDL_RendererInfo info;
    int side = kPageSide;
    if (SDL_GetRendererInfo(sdl, &info) == 0) {
        // SDL's own software renderer blits triangle by triangle, so batches save it nothing, and its
        // triangle blitter overflows on large triangles cut from a large texture: pictures keep their own.
        if (std::string_view(info.name) == "software") return 0;
        if (info.max_texture_width > 0) side = std::min(side, info.max_texture_width);
        if (info.max_texture_height > 0) side = std::min(side, info.max_texture_height);
    }
    return side;
}

// A sprite rect of a picture moved to where the picture lies in its texture.
Rect Placed(Rect r, const Placement& p) {
    return {r.x + p.x0, r.y + p.y0, r.width, r.height};
}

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

// A region redrawn covers more than this share of the target: the whole frame is drawn instead, in one go.
constexpr float kWholeFrameShare = 0.5f;

bool Empty(const SDL_FRect& r) {
    return r.w <= 0 || r.h <= 0;
}

void Unite(SDL_FRect& into, const SDL_FRect& r) {
    if (Empty(r)) return;
    if (Empty(into)) {
        into = r;
        return;
    }
    float x0 = std::min(into.x, r.x), y0 = std::min(into.y, r.y);
    float x1 = std::max(into.x + into.w, r.x + r.w), y1 = std::max(into.y + into.h, r.y + r.h);
    into = {x0, y0, x1 - x0, y1 - y0};
}

bool Contains(const SDL_FRect& outer, const SDL_FRect& inner) {
    return !Empty(outer) && inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.w <= outer.x + outer.w && inner.y + inner.h <= outer.y + outer.h;
}

bool Reaches(const SDL_FRect& r, const SDL_Rect& region) {
    return !Empty(r) && r.x < static_cast<float>(region.x + region.w) &&
           r.x + r.w > static_cast<float>(region.x) && r.y < static_cast<float>(region.y + region.h) &&
           r.y + r.h > static_cast<float>(region.y);
}

SDL_FRect BoundsOf(const std::vector<SDL_Vertex>& vertices, size_t first) {
    if (first >= vertices.size()) return {0, 0, 0, 0};
    float x0 = vertices[first].position.x, x1 = x0, y0 = vertices[first].position.y, y1 = y0;
    for (size_t i = first + 1; i < vertices.size(); ++i) {
        const SDL_FPoint& p = vertices[i].position;
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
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

std::string RasteriserName(SDL_Renderer* sdl) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl, &info) != 0) return "unknown";
    std::string name = info.name;
    if (name.rfind("opengl", 0) == 0) {
        using GetString = const unsigned char* (*)(unsigned int);
        constexpr unsigned int kGlRenderer = 0x1F01;
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        if (const unsigned char* gl = getString ? getString(kGlRenderer) : nullptr)
            name += std::string(": ") + reinterpret_cast<const char*>(gl);
    }
    return name;
}

int SoftwareRasteriserThreadsFor(int widthPixels, int heightPixels) {
    const int64_t pixels = static_cast<int64_t>(std::max(widthPixels, 1)) * std::max(heightPixels, 1);
    const int64_t windows = (pixels + kPixelsPerRasteriserThread - 1) / kPixelsPerRasteriserThread;
    return static_cast<int>(std::clamp<int64_t>(windows, 1, kMaxSoftwareRasteriserThreads));
}

void LimitSoftwareRasteriserThreads(int widthPixels, int heightPixels) {
#ifndef __EMSCRIPTEN__
    setenv("LP_NUM_THREADS", std::to_string(SoftwareRasteriserThreadsFor(widthPixels, heightPixels)).c_str(), 0);
#else
    (void)widthPixels;
    (void)heightPixels;
#endif
}

bool DrawsOnTheCpu(const std::string& rasteriserName) {
    for (const char* software : {"software", "llvmpipe", "softpipe", "swrast", "SwiftShader"})
        if (rasteriserName.find(software) != std::string::npos) return true;
    return false;
}

AdCardLayout LayoutAdCard(float width, float height) {
    float pw = width * 0.8f, ph = height * 0.5f;
    SDL_FRect panel{(width - pw) * 0.5f, (height - ph) * 0.5f, pw, ph};
    float bw = pw * 0.5f, bh = std::max(40.0f, ph * 0.14f);
    SDL_FRect close{panel.x + (pw - bw) * 0.5f, panel.y + ph - bh - ph * 0.08f, bw, bh};
    return {panel, close};
}

Renderer::Renderer(SDL_Renderer* sdl)
    : sdl_(sdl), pages_(std::make_unique<TexturePages>(sdl, PageSideFor(sdl))) {
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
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
    if (keptFrame_) SDL_DestroyTexture(keptFrame_);
}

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
        glyphs.rgba.assign(static_cast<size_t>(side) * rows * 4, 255);
        // White glyphs with coverage as alpha, so vertex colours tint them: all white at once, then each
        // pixel's alpha (writing the four bytes of each pixel one by one took a throttled phone 0.1-0.15 s).
        uint8_t* alpha = glyphs.rgba.data() + 3;
        const uint8_t* from = coverage.data();
        for (size_t i = 0, n = static_cast<size_t>(side) * rows; i < n; ++i, alpha += 4) *alpha = from[i];
        fontLevels_.push_back(MakeTexture(std::move(glyphs)));
    }
    font_.ReleaseCoverage();
    return true;
}

Placement Renderer::TextureFor(const std::shared_ptr<const Texture>& texture) {
    return pages_->Find(texture);
}

void Renderer::HideCovered() {
    // Everything before the last item that covers the whole target with opaque pixels is hidden by it.
    size_t first = 0;
    for (size_t i = spans_.size(); i-- > 0;)
        if (spans_[i].covers) {
            first = i;
            break;
        }
    for (size_t i = 0; i < first; ++i) {
        stats_.hidden += spans_[i].indexCount > 0;
        spans_[i].indexCount = 0;
        spans_[i].covers = false;
    }
    covered_ = first < spans_.size() && spans_[first].covers;
    // Batches: runs of items drawn with one texture (their triangles follow one another in the mesh).
    batches_.clear();
    for (size_t i = first; i < spans_.size(); ++i) {
        const Span& span = spans_[i];
        if (span.indexCount == 0) continue;
        if (!batches_.empty() && batches_.back().texture == span.texture && !batches_.back().opaque &&
            !span.covers && batches_.back().firstIndex + batches_.back().indexCount == span.firstIndex)
            batches_.back().indexCount += span.indexCount;
        else
            batches_.push_back({span.texture, span.firstIndex, span.indexCount, span.covers});
    }
    stats_.frameBatches = batches_.size();
}

void Renderer::DrawBatch(SDL_Texture* texture, const int* indices, size_t count, bool opaque) {
    // An opaque cover is drawn without blending: its pixels replace what is there, as blending them would,
    // without reading the target first.
    if (opaque) {
        if (texture)
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        else
            SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    }
    if (SDL_RenderGeometry(sdl_, texture, mesh_.vertices.data(), static_cast<int>(mesh_.vertices.size()),
                           indices, static_cast<int>(count)) != 0 &&
        !geometryErrorLogged_) {
        geometryErrorLogged_ = true;
        Log::Warning(std::string("renderer: drawing triangles failed: ") + SDL_GetError());
    }
    if (opaque) {
        if (texture)
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        else
            SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    }
    ++stats_.batches;
}

void Renderer::Submit() {
    stats_.batches = 0;
    for (const Batch& b : batches_)
        DrawBatch(b.texture, mesh_.indices.data() + b.firstIndex, b.indexCount, b.opaque);
    stats_.vertices = mesh_.vertices.size();
}

void Renderer::SetSharedPage(bool on) {
    pages_ = std::make_unique<TexturePages>(sdl_, on ? PageSideFor(sdl_) : 0);
}

void Renderer::SetPartialRedraw(bool on) {
    partial_ = on;
    frameValid_ = false;
}

bool Renderer::KeptFrameUsable(int width, int height) {
    if (!partial_) return false;
    if (keptFrame_ && keptWidth_ == width && keptHeight_ == height) return true;
    if (keptFrame_) SDL_DestroyTexture(keptFrame_);
    keptFrame_ = nullptr;
    frameValid_ = false;
    if (SDL_RenderTargetSupported(sdl_))
        keptFrame_ =
            SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!keptFrame_) {
        // Without a texture to draw into, every frame is drawn whole, straight to the target.
        Log::Warning(std::string("renderer: no texture to keep the frame in: ") + SDL_GetError());
        partial_ = false;
        return false;
    }
    SDL_SetTextureBlendMode(keptFrame_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(keptFrame_, SDL_ScaleModeNearest);
    keptWidth_ = width;
    keptHeight_ = height;
    return true;
}

void Renderer::AddChange(const SDL_FRect& r) {
    if (Empty(r)) return;
    // A change next to or over a region grows it; past the most regions, the two whose union wastes the
    // least become one.
    auto area = [](const SDL_FRect& a) { return a.w * a.h; };
    for (size_t i = 0; i < changeCount_; ++i) {
        SDL_FRect both = changes_[i];
        Unite(both, r);
        if (area(both) <= area(changes_[i]) + area(r)) {
            changes_[i] = both;
            return;
        }
    }
    changes_[changeCount_++] = r;
    if (changeCount_ <= kMaxRegions) return;
    size_t bestA = 0, bestB = 1;
    float bestWaste = std::numeric_limits<float>::max();
    for (size_t a = 0; a < changeCount_; ++a)
        for (size_t b = a + 1; b < changeCount_; ++b) {
            SDL_FRect both = changes_[a];
            Unite(both, changes_[b]);
            float waste = area(both) - area(changes_[a]) - area(changes_[b]);
            if (waste < bestWaste) {
                bestWaste = waste;
                bestA = a;
                bestB = b;
            }
        }
    Unite(changes_[bestA], changes_[bestB]);
    changes_[bestB] = changes_[--changeCount_];
}

bool Renderer::Hidden(const std::vector<Span>& spans, size_t index, const SDL_FRect& r) {
    // A change under the opaque part of an item drawn after it does not show (a panel's body over the
    // screen's breathing button): that item's own changes are counted where it was and where it is.
    for (size_t j = index + 1; j < spans.size(); ++j)
        if (spans[j].indexCount && Contains(spans[j].solid, r)) return true;
    return false;
}

size_t Renderer::FirstShownWithin(const SDL_Rect& region) const {
    const SDL_FRect r{static_cast<float>(region.x), static_cast<float>(region.y),
                      static_cast<float>(region.w), static_cast<float>(region.h)};
    for (size_t i = spans_.size(); i-- > 0;)
        if (spans_[i].indexCount && Contains(spans_[i].solid, r)) return i;
    return kNoSpan;
}

void Renderer::AddChange(const std::vector<Span>& spans, size_t index, const SDL_FRect& r) {
    if (!Empty(r) && !Hidden(spans, index, r)) AddChange(r);
}

size_t Renderer::ChangedRegions(int width, int height) {
    // The lists match item for item at both ends; whatever differs in between appeared, went or moved in
    // the order. Within the matching ends, an item counts when its hash changed. Each counts where it was
    // and where it is.
    changeCount_ = 0;
    const size_t n = lastSpans_.size(), m = spans_.size();
    size_t head = 0;
    while (head < n && head < m && lastSpans_[head].component == spans_[head].component) ++head;
    size_t tail = 0;
    while (tail < n - head && tail < m - head &&
           lastSpans_[n - 1 - tail].component == spans_[m - 1 - tail].component)
        ++tail;
    auto compare = [&](size_t was, size_t is) {
        if (lastSpans_[was].hash == spans_[is].hash) return;
        AddChange(lastSpans_, was, lastSpans_[was].bounds);
        AddChange(spans_, is, spans_[is].bounds);
    };
    for (size_t i = 0; i < head; ++i) compare(i, i);
    for (size_t i = 0; i < tail; ++i) compare(n - 1 - i, m - 1 - i);
    for (size_t i = head; i < n - tail; ++i) AddChange(lastSpans_, i, lastSpans_[i].bounds);
    for (size_t i = head; i < m - tail; ++i) AddChange(spans_, i, spans_[i].bounds);
    // Whole pixels, one more on each side for the pixels a triangle's edge only touches. Regions that came
    // to overlap are drawn as one.
    size_t count = 0;
    for (size_t i = 0; i < changeCount_; ++i) {
        const SDL_FRect& c = changes_[i];
        int x0 = std::max(0, static_cast<int>(std::floor(c.x)) - 1);
        int y0 = std::max(0, static_cast<int>(std::floor(c.y)) - 1);
        int x1 = std::min(width, static_cast<int>(std::ceil(c.x + c.w)) + 1);
        int y1 = std::min(height, static_cast<int>(std::ceil(c.y + c.h)) + 1);
        if (x1 > x0 && y1 > y0) regions_[count++] = {x0, y0, x1 - x0, y1 - y0};
    }
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t a = 0; a < count && !merged; ++a)
            for (size_t b = a + 1; b < count && !merged; ++b) {
                if (!SDL_HasIntersection(&regions_[a], &regions_[b])) continue;
                SDL_UnionRect(&regions_[a], &regions_[b], &regions_[a]);
                regions_[b] = regions_[--count];
                merged = true;
            }
    }
    return count;
}

void Renderer::SubmitWithin(const SDL_Rect& region, size_t first) {
    // The triangles of every item from `first` on that reaches into the region, in the frame's order,
    // batched by texture.
    regionIndices_.clear();
    size_t batchStart = 0;
    SDL_Texture* texture = nullptr;
    bool opaque = false;
    auto submit = [&] {
        if (regionIndices_.size() == batchStart) return;
        DrawBatch(texture, regionIndices_.data() + batchStart, regionIndices_.size() - batchStart, opaque);
        batchStart = regionIndices_.size();
    };
    for (size_t i = first; i < spans_.size(); ++i) {
        const Span& span = spans_[i];
        if (span.indexCount == 0 || !Reaches(span.bounds, region)) continue;
        if (span.texture != texture || span.covers != opaque) {
            submit();
            texture = span.texture;
            opaque = span.covers;
        }
        regionIndices_.insert(regionIndices_.end(),
                              mesh_.indices.begin() + static_cast<long>(span.firstIndex),
                              mesh_.indices.begin() + static_cast<long>(span.firstIndex + span.indexCount));
    }
    submit();
    stats_.vertices = mesh_.vertices.size();
}

bool Renderer::ProbeTargetKeepsPicture() {
    SDL_Rect corner{0, 0, 1, 1};
    SDL_SetRenderTarget(sdl_, nullptr);
    for (Uint8 shade = 1; shade <= 3; ++shade) {
        SDL_SetRenderDrawColor(sdl_, shade, shade, shade, 255);
        SDL_RenderClear(sdl_);
        SDL_RenderPresent(sdl_);
        Uint32 pixel = 0;
        if (SDL_RenderReadPixels(sdl_, &corner, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) != 0) return false;
        if ((pixel & 0xFFFFFFu) != (shade * 0x010101u)) return false;
    }
    return true;
}

bool Renderer::RedrawInPlaceWherePossible() {
    SetTargetKeepsPicture(DrawsOnTheCpu(RasteriserName(sdl_)) && ProbeTargetKeepsPicture());
    return inPlace_;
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
        regions = ChangedRegions(w, h);
        float pixels = 0;
        for (size_t i = 0; i < regions; ++i)
            pixels += static_cast<float>(regions_[i].w) * static_cast<float>(regions_[i].h);
        redrawn = pixels / (static_cast<float>(w) * static_cast<float>(h));
        whole = redrawn > kWholeFrameShare;
    }
    SDL_Color bg = ToSdl(background_);
    if (kept) SDL_SetRenderTarget(sdl_, keptFrame_);
    if (whole) {
        SDL_SetRenderDrawColor(sdl_, bg.r, bg.g, bg.b, 255);
        SDL_RenderClear(sdl_);
        Submit();
        stats_.redrawn = 1;
    } else {
        stats_.batches = 0;
        for (size_t i = 0; i < regions; ++i) {
            SDL_RenderSetClipRect(sdl_, &regions_[i]);
            // Whatever lies under an opaque item holding the whole region (a panel's body round a breathing
            // button) is not drawn there: its pixels replace what is under them.
            const size_t first = FirstShownWithin(regions_[i]);
            // Under an opaque cover the camera's background never shows.
            if (!covered_ && first == kNoSpan) {
                SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(sdl_, bg.r, bg.g, bg.b, 255);
                SDL_RenderFillRect(sdl_, &regions_[i]);
                SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
            }
            if (first == kNoSpan) {
                SubmitWithin(regions_[i], 0);
                continue;
            }
            for (size_t j = 0; j < first; ++j)
                stats_.underOpaque += spans_[j].indexCount && Reaches(spans_[j].bounds, regions_[i]);
            SubmitWithin(regions_[i], first);
        }
        if (regions) SDL_RenderSetClipRect(sdl_, nullptr);
        stats_.redrawn = redrawn;
    }
    if (kept) {
        SDL_SetRenderTarget(sdl_, nullptr);
        SDL_RenderCopy(sdl_, keptFrame_, nullptr, nullptr);
    }
    frameValid_ = inPlace || kept;
    std::swap(spans_, lastSpans_);
    lastFrameHash_ = frameHash_;
    lastAdCardShown_ = adCardShown_;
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
    pages_->BeginFrame(frame_);
    batchTexture_ = nullptr;
    mesh_.Clear();
    batches_.clear();
    spans_.clear();
    // Fingerprint() just built this frame's list and hashes.
    if (!itemsFresh_ || itemsFrame_ != engine.frameCount()) {
        frameHash_ = FrameHash(engine, w, h);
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

void Renderer::Use(SDL_Texture* texture) {
    batchTexture_ = texture;
}

void Renderer::AddSpan(const Component* component, uint64_t hash, size_t firstIndex, size_t firstVertex,
                       bool covers) {
    const bool opaqueSolid = covers;
    const size_t count = mesh_.indices.size() - firstIndex;
    SDL_FRect bounds = count ? BoundsOf(mesh_.vertices, firstVertex) : SDL_FRect{0, 0, 0, 0};
    covers = covers && count && bounds.x <= 0 && bounds.y <= 0 && bounds.x + bounds.w >= map_.width &&
             bounds.y + bounds.h >= map_.height;
    // Where it is surely opaque: a filtered edge pixel may be partly see-through, so two pixels in.
    SDL_FRect solid = opaqueSolid ? bounds : solidItem_;
    if (!count) solid = {0, 0, 0, 0};
    solid = {solid.x + 2, solid.y + 2, solid.w - 4, solid.h - 4};
    if (solid.w <= 0 || solid.h <= 0) solid = {0, 0, 0, 0};
    spans_.push_back({component, hash, batchTexture_, firstIndex, count, bounds, solid, covers});
}

void Renderer::DrawItems() {
    for (size_t i = 0; i < items_.size(); ++i) {
        const DrawItem& item = items_[i];
        const size_t firstIndex = mesh_.indices.size(), firstVertex = mesh_.vertices.size();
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
        AddSpan(item.component, itemHashes_[i], firstIndex, firstVertex, opaqueItem_ && upright);
    }
}

uint64_t Renderer::FrameHash(Engine& engine, int width, int height) const {
    Hasher h;
    h.Add(width);
    h.Add(height);
    Camera* camera = engine.mainCamera();
    h.Add(camera);
    if (!camera) return h.h;
    h.Add(camera->backgroundColor);
    h.Add(camera->UnitsPerPixel());
    Vec3 c = camera->transform().position();
    h.Add(c.x);
    h.Add(c.y);
    return h.h;
}

uint64_t Renderer::Fingerprint(Engine& engine) {
    int w = 1, ht = 1;
    SDL_GetRendererOutputSize(sdl_, &w, &ht);
    frameHash_ = FrameHash(engine, w, ht);
    items_.clear();
    if (engine.mainCamera()) BuildDrawList(engine, items_);
    HashItems();
    itemsFresh_ = true;
    itemsFrame_ = engine.frameCount();
    Hasher h;
    h.Add(frameHash_);
    for (uint64_t item : itemHashes_) h.Add(item);
    return h.h;
}

void Renderer::HashItems() {
    itemHashes_.clear();
    for (const DrawItem& item : items_) {
        Hasher h;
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
        itemHashes_.push_back(h.h);
    }
}

void Renderer::DrawSprite(const DrawItem& item) {
    const auto& s = *static_cast<const SpriteRenderer*>(item.component);
    const Sprite& sprite = *s.sprite;
    if (!sprite.texture || s.color.a <= 0) return;
    Placement p = TextureFor(sprite.texture);
    if (!p.texture) return;
    Vec2 size = (s.size.x != 0 || s.size.y != 0) ? s.size : sprite.Size();
    Rect local{-sprite.pivot.x * size.x, -sprite.pivot.y * size.y, size.x, size.y};
    Use(p.texture);
    SDL_Color color = ToSdl(s.color);
    opaqueItem_ = p.opaque && color.a == 255;
    AppendQuad(mesh_, map_, item.world, SpriteUv(local, Placed(sprite.rect, p), p.width, p.height), color);
}

bool Renderer::CentreOpaque(const std::shared_ptr<const Sprite>& sprite) {
    if (!sprite || !sprite->texture) return false;
    auto found = centreOpaque_.find(sprite.get());
    if (found != centreOpaque_.end() && found->second.first.lock() == sprite) return found->second.second;
    // The pixels inside the borders and one more all round, which linear filtering reads at the centre's
    // edge; read once per sprite.
    const Texture& t = *sprite->texture;
    const Rect& r = sprite->rect;
    const int left = std::max(
        {0, static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.x + sprite->border[0])) - 1});
    const int right = std::min({t.width, static_cast<int>(std::ceil(r.x + r.width)),
                                static_cast<int>(std::ceil(r.x + r.width - sprite->border[2])) + 1});
    const int top = std::max(
        {0, static_cast<int>(std::floor(r.y)), static_cast<int>(std::floor(r.y + sprite->border[3])) - 1});
    const int bottom = std::min({t.height, static_cast<int>(std::ceil(r.y + r.height)),
                                 static_cast<int>(std::ceil(r.y + r.height - sprite->border[1])) + 1});
    bool opaque =
        right > left && bottom > top && t.rgba.size() >= static_cast<size_t>(t.width) * t.height * 4;
    for (int y = top; opaque && y < bottom; ++y)
        for (int x = left; opaque && x < right; ++x)
            opaque = t.rgba[(static_cast<size_t>(y) * t.width + x) * 4 + 3] == 255;
    if (centreOpaque_.size() > 512) centreOpaque_.clear();
    centreOpaque_[sprite.get()] = {sprite, opaque};
    return opaque;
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
        if (color.a == 255 && item.world.b == 0 && item.world.c == 0 && CentreOpaque(image.sprite)) {
            const float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 1;
            const float* border = sprite->border;
            const Rect centre{local.x + border[0] / ppu, local.y + border[1] / ppu,
                              local.width - (border[0] + border[2]) / ppu,
                              local.height - (border[1] + border[3]) / ppu};
            // Borders squeezed together (AppendSliced scales them to fit) or a mirrored rectangle leave no
            // centre to trust.
            if (centre.width > 0 && centre.height > 0) {
                SDL_FPoint p0 = map_.ToPixels(item.world.Apply({centre.x, centre.y, 0}));
                SDL_FPoint p1 =
                    map_.ToPixels(item.world.Apply({centre.x + centre.width, centre.y + centre.height, 0}));
                solidItem_ = {std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::abs(p1.x - p0.x),
                              std::abs(p1.y - p0.y)};
            }
        }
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
