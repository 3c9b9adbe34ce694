/*
 * Carries out the renderer's device operations as SDL_Renderer calls, with SDL textures travelling
 * as opaque handles. Blending is the resting state: the constructor turns it on, and the methods
 * that draw without it restore it before they return. The first RedrawsInPlace call settles
 * whether changed regions can be presented alone; until then Present swaps whole frames. A frame
 * texture is made the target, drawn into, then copied to the window by ShowFrame, which leaves the
 * window as the target.
 */
#include "render/SdlDevice.h"

#include <algorithm>
#include <string_view>

#include "platform/Log.h"
#include "platform/render/Texture.h"
#include "render/Rasteriser.h"
#include "render/SubBufferPresent.h"

namespace tp::render {

namespace {
// The shared page's side, where the renderer allows one so big: room for the glyph atlases, the interface
// art and a tile set's faces.
constexpr int kPageSide = 2048;

// The handle is the SDL_Texture pointer itself, so null stays null, and nothing may dereference it
// as a DeviceTexture.
SDL_Texture* AsSdl(DeviceTexture* t) {
    return reinterpret_cast<SDL_Texture*>(t);
}
DeviceTexture* AsDevice(SDL_Texture* t) {
    return reinterpret_cast<DeviceTexture*>(t);
}
}  // namespace

SdlDevice::SdlDevice(SDL_Renderer* sdl, SDL_Window* window) : sdl_(sdl), window_(window) {
    // This mode governs fills and triangles without a texture; each texture carries its own blend
    // mode, set when it is created.
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

// Defined here, where SubBufferPresent is a complete type, because the header only declares it and
// unique_ptr needs the whole type to delete it.
SdlDevice::~SdlDevice() = default;

std::string SdlDevice::Name() const {
    return RasteriserName(sdl_);
}

void SdlDevice::OutputSize(int& width, int& height) {
    width = height = 1;
    SDL_GetRendererOutputSize(sdl_, &width, &height);
}

int SdlDevice::PageSide() {
    SDL_RendererInfo info;
    int side = kPageSide;
    if (SDL_GetRendererInfo(sdl_, &info) == 0) {
        // SDL's own software renderer blits triangle by triangle, so batches save it nothing, and its
        // triangle blitter overflows on large triangles cut from a large texture: pictures keep their own.
        if (std::string_view(info.name) == "software") return 0;
        // SDL reports 0 for a limit it does not know, which must not shrink the page to nothing.
        // Limits of 1024 x 4096 give a side of 1024.
        if (info.max_texture_width > 0) side = std::min(side, info.max_texture_width);
        if (info.max_texture_height > 0) side = std::min(side, info.max_texture_height);
    }
    return side;
}

DeviceTexture* SdlDevice::CreatePicture(const std::shared_ptr<const Texture>& picture) {
    // RGBA32 means the bytes lie in the order R, G, B, A on either endianness, matching the
    // picture's byte array.
    SDL_Texture* t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, picture->width,
                                       picture->height);
    if (!t) {
        Log::Warning("renderer: texture " + picture->name + ": " + SDL_GetError());
        return nullptr;
    }
    // Reads height rows of width * 4 bytes, so the picture's pixels must fill its stated size;
    // TexturePages::Find checks this before asking for a picture.
    SDL_UpdateTexture(t, nullptr, picture->rgba.data(), picture->width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return AsDevice(t);
}

// The pixels are undefined until UpdateTexture writes them. Failure is only returned, leaving the
// caller to log it and fall back.
DeviceTexture* SdlDevice::CreateTexture(int width, int height) {
    SDL_Texture* t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return AsDevice(t);
}

void SdlDevice::UpdateTexture(DeviceTexture* texture, const SDL_Rect& where, const uint32_t* rgba,
                              int pitchBytes) {
    SDL_UpdateTexture(AsSdl(texture), &where, rgba, pitchBytes);
}

void SdlDevice::DestroyTexture(DeviceTexture* texture) {
    if (texture) SDL_DestroyTexture(AsSdl(texture));
}

bool SdlDevice::ProbeTargetKeepsPicture() {
    SDL_Rect corner{0, 0, 1, 1};
    SDL_SetRenderTarget(sdl_, nullptr);
    for (Uint8 shade = 1; shade <= 3; ++shade) {
        SDL_SetRenderDrawColor(sdl_, shade, shade, shade, 255);
        SDL_RenderClear(sdl_);
        SDL_RenderPresent(sdl_);
        Uint32 pixel = 0;
        if (SDL_RenderReadPixels(sdl_, &corner, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) != 0) return false;
        // Each frame has its own shade, so a target that hands back an older buffer is caught:
        // after shade 2 is presented the pixel must be 0x020202, and a leftover 0x010101 fails.
        // The mask drops alpha, which the window need not keep.
        if ((pixel & 0xFFFFFFu) != (shade * 0x010101u)) return false;
    }
    return true;
}

bool SdlDevice::RedrawsInPlace() {
    if (inPlace_ < 0) {
        // The probe presents frames of its own, so it runs at most once, and only where the
        // rasteriser draws on the CPU. Afterwards inPlace_ is 0 or 1.
        inPlace_ = DrawsOnTheCpu(Name()) && ProbeTargetKeepsPicture();
        if (inPlace_ && window_) {
            present_ = std::make_unique<SubBufferPresent>(window_, sdl_);
            if (present_->usable())
                Log::Info("front end: only changed regions are presented");
            else
                present_.reset();
        }
    }
    return inPlace_ > 0;
}

DeviceTexture* SdlDevice::CreateFrameTexture(int width, int height) {
    if (!SDL_RenderTargetSupported(sdl_)) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!t) return nullptr;
    // The finished frame replaces the window's pixels, unblended and unfiltered.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return AsDevice(t);
}

void SdlDevice::SetTarget(DeviceTexture* frame) {
    SDL_SetRenderTarget(sdl_, AsSdl(frame));
}

void SdlDevice::ShowFrame(DeviceTexture* frame) {
    // The window must be the target before the copy, since a texture cannot be drawn onto itself.
    SDL_SetRenderTarget(sdl_, nullptr);
    SDL_RenderCopy(sdl_, AsSdl(frame), nullptr, nullptr);
}

void SdlDevice::Clear(SDL_Color color) {
    SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, 255);
    // SDL clears the whole target whatever the clip, while Fill stays inside it.
    SDL_RenderClear(sdl_);
}

void SdlDevice::Fill(const SDL_Rect& rect, SDL_Color color) {
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, 255);
    SDL_RenderFillRect(sdl_, &rect);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

void SdlDevice::SetClip(const SDL_Rect* region) {
    SDL_RenderSetClipRect(sdl_, region);
}

bool SdlDevice::DrawTriangles(DeviceTexture* texture, const SDL_Vertex* vertices, int vertexCount,
                              const int* indices, int indexCount, bool opaque) {
    SDL_Texture* t = AsSdl(texture);
    // An opaque cover is drawn without blending: its pixels replace what is there, as blending them would,
    // without reading the target first.
    if (opaque) {
        if (t)
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        else
            SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    }
    const bool drawn = SDL_RenderGeometry(sdl_, t, vertices, vertexCount, indices, indexCount) == 0;
    // The mode stays with the texture, and a shared page serves many pictures: left at NONE, later
    // glyphs would show as solid boxes. So it is restored even when the draw failed.
    if (opaque) {
        if (t)
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        else
            SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    }
    return drawn;
}

bool SdlDevice::ReadPixels(uint8_t* rgba, int pitch) {
    // Reads the current target, so it belongs before Present, after which SDL does not promise the
    // back buffer's contents.
    return SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba, pitch) == 0;
}

void SdlDevice::Present(const SDL_Rect* regions, size_t count) {
    if (present_)
        present_->Present(regions, count);
    else
        SDL_RenderPresent(sdl_);
}

}  // namespace tp::render
