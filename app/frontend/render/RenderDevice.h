// What the renderer draws with: SDL's renderer (OpenGL, WebGL or SDL's own software one: SdlDevice.h) or
// the game's own rasteriser into a buffer of the window's pixels (CpuDevice.h). Pictures are RGBA bytes,
// rows top down, filtered linearly and clamped at their edges; triangles come in target pixels, y down.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tp {
struct Texture;
}

namespace tp::render {

// A device's own texture (an SDL_Texture for SDL's renderer): only the device that made it uses it.
struct DeviceTexture;

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // For the log: "opengl: llvmpipe (LLVM 15.0.6, 256 bits)", "software", "cpu".
    virtual std::string Name() const = 0;
    virtual void OutputSize(int& width, int& height) = 0;
    // The side of the page texture small pictures share (TexturePages.h); 0: each picture its own texture.
    virtual int PageSide() = 0;

    // A texture showing `picture`, which it keeps alive: a device may read its pixels in place.
    virtual DeviceTexture* CreatePicture(const std::shared_ptr<const Texture>& picture) = 0;
    // An empty texture to fill with UpdateTexture (the shared page).
    virtual DeviceTexture* CreateTexture(int width, int height) = 0;
    virtual void UpdateTexture(DeviceTexture* texture, const SDL_Rect& where, const uint32_t* rgba,
                               int pitchBytes) = 0;
    virtual void DestroyTexture(DeviceTexture* texture) = 0;

    // Changed regions are redrawn straight on the target: it keeps its picture from one present to the
    // next, and is drawn on the CPU, where showing a kept frame would cost as much as drawing it.
    virtual bool RedrawsInPlace() = 0;
    // Elsewhere the frame is kept in a texture, redrawn there and shown whole: null where there is none.
    virtual DeviceTexture* CreateFrameTexture(int width, int height) = 0;
    // Where the next draws go: the frame texture, or the target (null).
    virtual void SetTarget(DeviceTexture* frame) = 0;
    virtual void ShowFrame(DeviceTexture* frame) = 0;

    virtual void Clear(SDL_Color color) = 0;
    // The rectangle set to `color`, no blending.
    virtual void Fill(const SDL_Rect& rect, SDL_Color color) = 0;
    // Draws go only inside `region` (null: everywhere).
    virtual void SetClip(const SDL_Rect* region) = 0;
    // Triangles textured by `texture` (null: untextured), blended by their alpha, or replacing what is there
    // when `opaque`. False, with SDL's error set, when the device could not draw them.
    virtual bool DrawTriangles(DeviceTexture* texture, const SDL_Vertex* vertices, int vertexCount,
                               const int* indices, int indexCount, bool opaque) = 0;

    // The target's pixels as RGBA bytes, `pitch` bytes a row.
    virtual bool ReadPixels(uint8_t* rgba, int pitch) = 0;
    // Shows the frame: only `regions` when given (a frame redrawn in place), else the whole of it.
    virtual void Present(const SDL_Rect* regions, size_t count) = 0;
};

}  // namespace tp::render
