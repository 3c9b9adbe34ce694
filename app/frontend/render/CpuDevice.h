// The renderer's device on the game's own rasteriser (CpuRaster.h): the frame is drawn into a buffer of
// the window's pixels, which keeps its picture, so changed regions are redrawn in place, and presented to
// the window without a GL driver: under X with XPutImage, region by region (X11Picture.h), elsewhere
// through SDL's window surface. Pictures are sampled where they lie in memory: no copy of their pixels.
// The last opaque cover drawn over the whole window (a screen's background) is kept as pixels, so a region
// redrawn under it later copies them instead of sampling the picture again.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "render/CpuRaster.h"
#include "render/RenderDevice.h"
#include "render/X11Picture.h"

namespace tp::render {

class CpuDevice final : public RenderDevice {
public:
    // Draws for `window` (its size in pixels); without one, into a buffer of `width` x `height` that is
    // never shown (tests, benchmarks).
    explicit CpuDevice(SDL_Window* window);
    CpuDevice(int width, int height);
    ~CpuDevice() override;

    std::string Name() const override { return "cpu"; }
    void OutputSize(int& width, int& height) override;
    int PageSide() override { return 0; }
    DeviceTexture* CreatePicture(const std::shared_ptr<const Texture>& picture) override;
    DeviceTexture* CreateTexture(int width, int height) override;
    void UpdateTexture(DeviceTexture* texture, const SDL_Rect& where, const uint32_t* rgba,
                       int pitchBytes) override;
    void DestroyTexture(DeviceTexture* texture) override;
    bool RedrawsInPlace() override { return true; }
    DeviceTexture* CreateFrameTexture(int, int) override { return nullptr; }
    void SetTarget(DeviceTexture*) override {}
    void ShowFrame(DeviceTexture*) override {}
    void Clear(SDL_Color color) override;
    void Fill(const SDL_Rect& rect, SDL_Color color) override;
    void SetClip(const SDL_Rect* region) override;
    bool DrawTriangles(DeviceTexture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, bool opaque) override;
    bool ReadPixels(uint8_t* rgba, int pitch) override;
    void Present(const SDL_Rect* regions, size_t count) override;

    const PixelBuffer& buffer() const { return target_; }

private:
    void Resize(int width, int height);
    void PresentThroughSurface(const SDL_Rect* regions, size_t count);
    uint64_t CoverKey(DeviceTexture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount) const;

    SDL_Window* window_ = nullptr;
    std::unique_ptr<X11Picture> x11_;
    std::vector<uint32_t> pixels_;
    PixelBuffer target_;
    std::vector<SDL_Rect> shown_;  // the regions put on the window surface, kept between frames
    SDL_Rect clip_{0, 0, 0, 0};
    struct Cover {
        uint64_t key = 0;  // of what was drawn (the picture, the triangles, the target's size); 0: none
        DeviceTexture* texture = nullptr;
        std::vector<uint32_t> pixels;
    } cover_;
    bool clipped_ = false;
};

}  // namespace tp::render
