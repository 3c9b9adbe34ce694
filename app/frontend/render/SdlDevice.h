// The renderer's device on SDL's renderer: OpenGL on the desktop, WebGL in a browser, SDL's own software
// renderer in tests. Where the rasteriser draws on the CPU and the window keeps its picture (probed at
// start), changed regions are redrawn in place and, under X, presented alone (SubBufferPresent.h).
#pragma once

#include <SDL.h>

#include <memory>

#include "render/RenderDevice.h"

namespace tp::render {

class SubBufferPresent;

class SdlDevice final : public RenderDevice {
public:
    // `sdl` stays the caller's. With the window it draws to, a frame redrawn in place can be presented
    // region by region.
    explicit SdlDevice(SDL_Renderer* sdl, SDL_Window* window = nullptr);
    ~SdlDevice() override;

    std::string Name() const override;
    void OutputSize(int& width, int& height) override;
    int PageSide() override;
    DeviceTexture* CreatePicture(const std::shared_ptr<const Texture>& picture) override;
    DeviceTexture* CreateTexture(int width, int height) override;
    void UpdateTexture(DeviceTexture* texture, const SDL_Rect& where, const uint32_t* rgba,
                       int pitchBytes) override;
    void DestroyTexture(DeviceTexture* texture) override;
    bool RedrawsInPlace() override;
    DeviceTexture* CreateFrameTexture(int width, int height) override;
    void SetTarget(DeviceTexture* frame) override;
    void ShowFrame(DeviceTexture* frame) override;
    void Clear(SDL_Color color) override;
    void Fill(const SDL_Rect& rect, SDL_Color color) override;
    void SetClip(const SDL_Rect* region) override;
    bool DrawTriangles(DeviceTexture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, bool opaque) override;
    bool ReadPixels(uint8_t* rgba, int pitch) override;
    void Present(const SDL_Rect* regions, size_t count) override;

private:
    // Presents three frames of near black and reads each back: true when the target still holds what was
    // presented.
    bool ProbeTargetKeepsPicture();

    SDL_Renderer* sdl_;
    SDL_Window* window_;
    std::unique_ptr<SubBufferPresent> present_;
    int inPlace_ = -1;  // not probed yet
};

}  // namespace tp::render
