// The renderer's textures on its device (RenderDevice.h): every picture small enough shares one big page texture, packed in rows
// with a gutter of repeated edge pixels around each, so that a frame of tiles (plate, face and frame of each
// tile, from the interface art and the tile set), buttons and their labels draws in a handful of batches
// instead of one per picture. A picture that no longer fits goes into a texture of its own for the moment,
// and the page is packed again before the next frame from the pictures the last frame drew (switching tile
// sets makes room this way). Pictures larger than a quarter of the page always get their own texture.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/Texture.h"
#include "render/RenderDevice.h"

namespace tp::render {

// Where a picture is drawn from: the texture to bind, where the picture's top-left pixel lies in it and the
// texture's size, so that a sprite rect (x, y, w, h) of the picture is (x + x0, y + y0, w, h) in `texture`.
struct Placement {
    DeviceTexture* texture = nullptr;
    float x0 = 0, y0 = 0;
    int width = 1, height = 1;
    bool opaque = false;  // every pixel of the picture has full alpha
};

class TexturePages {
public:
    // `pageSide`: the page's width and height in pixels (smaller when the renderer cannot make one so big);
    // 0: no page, every picture in a texture of its own.
    TexturePages(RenderDevice& device, int pageSide);
    ~TexturePages();
    TexturePages(const TexturePages&) = delete;
    TexturePages& operator=(const TexturePages&) = delete;

    // Starts frame `frame`: packs the page again if a picture was left out since the last packing.
    void BeginFrame(uint64_t frame);
    // The picture's placement, uploading it on first use; texture nullptr when it cannot be drawn. `pinned`
    // pictures (the glyph atlases) are never dropped.
    Placement Find(const std::shared_ptr<const Texture>& texture, bool pinned = false);
    // Drops pictures not drawn for `idleFrames` frames.
    void Sweep(uint64_t idleFrames);

    size_t pictureCount() const { return entries_.size(); }
    // Pictures in textures of their own (did not fit the page, or too large for it).
    size_t looseCount() const;
    size_t repackCount() const { return repacks_; }
    int pageSide() const { return side_; }

private:
    struct Entry {
        std::shared_ptr<const Texture> texture;
        DeviceTexture* loose = nullptr;  // own texture, or nullptr when on the page
        int x = 0, y = 0;              // of the picture (inside its gutter) on the page
        uint64_t lastUsed = 0;
        bool pinned = false;
        bool opaque = false;
    };
    struct Shelf {
        int y, height, used;
    };
    bool EnsurePage();
    bool Place(Entry& entry);
    void Upload(const Entry& entry);
    DeviceTexture* MakeLoose(const std::shared_ptr<const Texture>& texture);
    void Repack();

    RenderDevice& device_;
    int side_;
    DeviceTexture* page_ = nullptr;
    std::vector<Shelf> shelves_;
    std::unordered_map<uint64_t, Entry> entries_;
    uint64_t frame_ = 0;
    uint64_t lastRepack_ = 0;
    bool repackWanted_ = false;
    size_t repacks_ = 0;
    // The upload's copy of a picture with its gutter; not cleared when made, as every pixel is written.
    std::unique_ptr<uint32_t[]> scratch_;
    size_t scratchPixels_ = 0;
};

}  // namespace tp::render
