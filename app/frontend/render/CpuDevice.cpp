/*
 * Turns the renderer's draw calls into writes to one memory buffer and copies finished regions of
 * it to the window. `pixels_` owns the buffer and `target_` is the view of it that drawing,
 * reading back and presenting go through, so `Resize` sets both together. `DrawTriangles` either
 * rasterises or, when its key matches `cover_`, copies saved pixels; whatever makes those pixels
 * stale by size or by a freed texture zeroes the key. `Present` ends the path, through `x11_` if
 * there is one and otherwise through SDL's window surface.
 */
#include "render/CpuDevice.h"

#include <algorithm>
#include <cstring>

#include "platform/Log.h"
#include "platform/render/Texture.h"

namespace tp::render {

namespace {
// A texture of the CPU device: a picture read in place, or pixels of its own.
struct CpuTexture {
    // Shared ownership keeps the picture's pixels alive for as long as `view` points into them.
    std::shared_ptr<const Texture> picture;
    // Empty for a picture read in place, which is how `UpdateTexture` tells the two kinds apart.
    std::vector<uint8_t> own;
    Picture view;
};

// The handle is a plain cast with no check, so only handles made by this device may be passed in.
CpuTexture* AsCpu(DeviceTexture* t) {
    return reinterpret_cast<CpuTexture*>(t);
}
DeviceTexture* AsDevice(CpuTexture* t) {
    return reinterpret_cast<DeviceTexture*>(t);
}
}  // namespace

CpuDevice::CpuDevice(SDL_Window* window) : window_(window) {
    // SDL's window surface, where X is not there to take pictures: without this hint SDL would open a GL
    // context to see whether it could draw the surface with it, loading the very driver this device spares.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    x11_ = std::make_unique<X11Picture>(window);
    // A null `x11_` is what sends `Present` to the window surface.
    if (!x11_->usable()) x11_.reset();
    int w = 1, h = 1;
    // Called for its side effect: it sizes the buffer to the window, so drawing has a target from
    // the start.
    OutputSize(w, h);
}

CpuDevice::CpuDevice(int width, int height) {
    Resize(width, height);
}

CpuDevice::~CpuDevice() = default;

void CpuDevice::Resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Returning here keeps the picture, which redrawing in place depends on; a real change of size
    // resets every pixel to opaque black.
    if (width == target_.width && height == target_.height) return;
    pixels_.assign(static_cast<size_t>(width) * height, 0xFF000000u);
    // The saved cover has the old dimensions, and a hit would copy its rows at the wrong stride.
    cover_.key = 0;
    // `assign` may have moved the storage, so the view is taken again.
    target_ = {pixels_.data(), width, height, width};
}

void CpuDevice::OutputSize(int& width, int& height) {
    if (window_) {
        int w = 1, h = 1;
        SDL_GetWindowSizeInPixels(window_, &w, &h);
        Resize(w, h);
    }
    width = target_.width;
    height = target_.height;
}

DeviceTexture* CpuDevice::CreatePicture(const std::shared_ptr<const Texture>& picture) {
    auto t = new CpuTexture{picture, {}, {picture->rgba.data(), picture->width, picture->height}};
    t->view.coverageOnly = CoverageOnly(t->view);
    return AsDevice(t);
}

DeviceTexture* CpuDevice::CreateTexture(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto t = new CpuTexture{};
    t->own.assign(static_cast<size_t>(width) * height * 4, 0);
    t->view = {t->own.data(), width, height};
    return AsDevice(t);
}

void CpuDevice::UpdateTexture(DeviceTexture* texture, const SDL_Rect& where, const uint32_t* rgba,
                              int pitchBytes) {
    CpuTexture* t = AsCpu(texture);
    if (!t || t->own.empty()) return;
    // Only the part inside the texture is copied. With where.x = -3, where.w = 10 and a wide
    // texture, x0 is 0 and x1 is 7: each row skips 3 source pixels (12 bytes) and copies 7.
    const int x0 = std::max(where.x, 0), y0 = std::max(where.y, 0);
    const int x1 = std::min(where.x + where.w, t->view.width), y1 = std::min(where.y + where.h, t->view.height);
    const auto* from = reinterpret_cast<const uint8_t*>(rgba);
    for (int y = y0; y < y1; ++y)
        std::memcpy(t->own.data() + (static_cast<size_t>(y) * t->view.width + x0) * 4,
                    from + static_cast<size_t>(y - where.y) * pitchBytes + static_cast<size_t>(x0 - where.x) * 4,
                    static_cast<size_t>(std::max(0, x1 - x0)) * 4);
}

void CpuDevice::DestroyTexture(DeviceTexture* texture) {
    // A later texture could be allocated at the same address, which `CoverKey` uses as the id of
    // textures without a picture.
    if (texture && texture == cover_.texture) cover_.key = 0;
    // The device keeps no list of its textures, so each handle it gave out has to come back here
    // to be freed.
    delete AsCpu(texture);
}

void CpuDevice::Clear(SDL_Color color) {
    // Ignores the clip, unlike `Fill`.
    FillPixels(target_, {0, 0, target_.width, target_.height}, color);
}

void CpuDevice::Fill(const SDL_Rect& rect, SDL_Color color) {
    SDL_Rect r = rect;
    if (clipped_ && !SDL_IntersectRect(&rect, &clip_, &r)) return;
    FillPixels(target_, r, color);
}

void CpuDevice::SetClip(const SDL_Rect* region) {
    clipped_ = region != nullptr;
    if (region) clip_ = *region;
}

// The clip is left out of the key on purpose: a cover saved from an unclipped draw must match when
// the same triangles come again under a clip. Index values are hashed too, so the same corners at
// another place in the mesh count as a different cover and are rasterised again.
uint64_t CpuDevice::CoverKey(DeviceTexture* texture, const SDL_Vertex* vertices, int vertexCount,
                             const int* indices, int indexCount) const {
    // FNV-1a over the picture's id, the target's size and every corner drawn.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t size) {
        for (size_t i = 0; i < size; ++i) h = (h ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
    };
    const CpuTexture* t = AsCpu(texture);
    const uint64_t id = t && t->picture ? t->picture->id : reinterpret_cast<uintptr_t>(texture);
    mix(&id, sizeof id);
    mix(&target_.width, sizeof target_.width);
    mix(&target_.height, sizeof target_.height);
    for (int i = 0; i < indexCount; ++i) {
        const int index = indices[i];
        mix(&index, sizeof index);
        // An index out of range adds its value alone, so no vertex is read outside the array.
        if (index >= 0 && index < vertexCount) mix(&vertices[index], sizeof(SDL_Vertex));
    }
    return h | 1;  // never 0, which means none
}

bool CpuDevice::DrawTriangles(DeviceTexture* texture, const SDL_Vertex* vertices, int vertexCount,
                              const int* indices, int indexCount, bool opaque) {
    const SDL_Rect all{0, 0, target_.width, target_.height};
    const SDL_Rect clip = clipped_ ? clip_ : all;
    const uint64_t key = opaque ? CoverKey(texture, vertices, vertexCount, indices, indexCount) : 0;
    if (key && key == cover_.key) {
        SDL_Rect r;
        // Nothing visible still counts as drawn.
        if (!SDL_IntersectRect(&clip, &all, &r)) return true;
        for (int y = r.y; y < r.y + r.h; ++y)
            std::memcpy(target_.pixels + static_cast<size_t>(y) * target_.pitch + r.x,
                        cover_.pixels.data() + static_cast<size_t>(y) * target_.width + r.x,
                        static_cast<size_t>(r.w) * 4);
        return true;
    }
    const Picture* picture = texture ? &AsCpu(texture)->view : nullptr;
    // Qualified because the member of the same name hides the free function.
    render::DrawTriangles(target_, clip, picture, vertices, vertexCount, indices, indexCount, opaque);
    // A cover drawn over all of the target: what is there now is its pixels alone.
    if (key && !clipped_) {
        // The copy takes the whole target, not just the triangles' area, so it relies on `opaque`
        // being passed only for a draw that fills it.
        cover_.key = key;
        cover_.texture = texture;
        cover_.pixels.assign(target_.pixels, target_.pixels + static_cast<size_t>(target_.width) * target_.height);
    }
    return true;
}

bool CpuDevice::ReadPixels(uint8_t* rgba, int pitch) {
    for (int y = 0; y < target_.height; ++y) {
        const uint32_t* row = target_.pixels + static_cast<size_t>(y) * target_.pitch;
        uint8_t* out = rgba + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < target_.width; ++x) {
            // A pixel 0xFF112233 becomes the bytes 11 22 33 FF; `pitch` counts bytes, while the
            // target's counts pixels.
            out[x * 4 + 0] = static_cast<uint8_t>(row[x] >> 16);
            out[x * 4 + 1] = static_cast<uint8_t>(row[x] >> 8);
            out[x * 4 + 2] = static_cast<uint8_t>(row[x]);
            out[x * 4 + 3] = 255;
        }
    }
    return true;
}

void CpuDevice::Present(const SDL_Rect* regions, size_t count) {
    if (!window_) return;
    const SDL_Rect all{0, 0, target_.width, target_.height};
    if (!regions) {
        regions = &all;
        count = 1;
    }
    if (!x11_) {
        PresentThroughSurface(regions, count);
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        SDL_Rect r;
        if (SDL_IntersectRect(&regions[i], &all, &r))
            x11_->Put(target_.pixels, target_.width, target_.height, target_.pitch, r, r.x, r.y);
    }
    x11_->Flush();
}

void CpuDevice::PresentThroughSurface(const SDL_Rect* regions, size_t count) {
    // Fetched for each present, as SDL invalidates the surface when the window is resized.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
        static bool logged = false;
        if (!logged) Log::Warning(std::string("renderer: no window surface to show the frame on: ") + SDL_GetError());
        logged = true;
        return;
    }
    shown_.clear();
    // The window may have changed size since the buffer was made, so only the area both share is
    // copied.
    const SDL_Rect all{0, 0, std::min(surface->w, target_.width), std::min(surface->h, target_.height)};
    for (size_t i = 0; i < count; ++i) {
        SDL_Rect r;
        if (!SDL_IntersectRect(&regions[i], &all, &r)) continue;
        const uint32_t* from = target_.pixels + static_cast<size_t>(r.y) * target_.pitch + r.x;
        auto* to = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(r.y) * surface->pitch +
                   static_cast<size_t>(r.x) * surface->format->BytesPerPixel;
        SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_XRGB8888, from, target_.pitch * 4, surface->format->format, to,
                          surface->pitch);
        shown_.push_back(r);
    }
    if (!shown_.empty()) SDL_UpdateWindowSurfaceRects(window_, shown_.data(), static_cast<int>(shown_.size()));
}

}  // namespace tp::render
