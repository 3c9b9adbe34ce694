// Draws the engine's scene through a device (RenderDevice.h: SDL's renderer, or the game's own rasteriser): sprites, canvases of images and texts, polylines, in the draw
// list's one back-to-front order, through the camera's fit of the design canvas. Shared by the desktop and
// the web front end. Steady state allocates nothing: the draw list, the meshes and the text scratch are
// reused, and textures are uploaded once per Texture::id.
//
// Only what changed is drawn again: a Draw redraws just the few rectangles around the items that appeared,
// went, moved or changed since the last one (every item that reaches into one, clipped to it). Where the
// target keeps its picture from one present to the next (a software rasteriser presenting by copy), that
// happens in place; elsewhere the frame is kept in a texture and shown from it. A software rasteriser then
// pays for a breathing button or a ticking clock, not for the whole screen.
//
// Pivots (Sprite::pivot, Transform::pivot) are fractions of the rectangle from its lower-left corner, y up,
// as in Transform::LocalRect: (0.5, 0.5) centres the picture on the object's position, (0.5, 1) hangs it
// below, (0.45, 0.95) puts the position near the top edge (a pointing fingertip).
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/render/DrawList.h"
#include "render/AdCard.h"
#include "render/DamageRegions.h"
#include "render/FontAtlas.h"
#include "render/Geometry.h"
#include "render/NineSlice.h"
#include "render/Rasteriser.h"
#include "render/RenderDevice.h"
#include "render/Spans.h"
#include "render/TextFit.h"
#include "render/TexturePages.h"

namespace tp {
class Engine;
class Text;
struct Texture;
struct Sprite;
struct AdCardState;
}  // namespace tp

namespace tp::render {

struct RenderStats {
    size_t items = 0;
    size_t vertices = 0;
    size_t batches = 0;        // the device's triangle draws of the last Draw (one per texture switch)
    size_t frameBatches = 0;   // the batches of the whole frame, drawn whole
    size_t textures = 0;       // pictures uploaded
    size_t looseTextures = 0;  // of them, in textures of their own rather than on the shared page
    size_t repacks = 0;        // times the shared page was packed again to make room
    size_t hidden = 0;         // items not drawn since a later opaque one covers the whole target
    float redrawn = 0;         // share of the target's pixels the last Draw drew again (1: all of them)
    size_t underOpaque = 0;    // items reaching into a redrawn region but not drawn: an opaque one holds it
};

class Renderer {
public:
    // Draws with SDL's renderer `sdl` (the caller's).
    explicit Renderer(SDL_Renderer* sdl);
    explicit Renderer(std::unique_ptr<RenderDevice> device);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The text font (TrueType bytes); false when unusable (texts are then skipped).
    bool LoadFont(std::string ttfBytes);
    bool hasFont() const { return font_.loaded(); }

    // Shows the engine's scene on the target: the camera's background, every visible item, then the ad card
    // when one shows. Only the regions that changed since the last Draw are drawn again (see above). Does not
    // present.
    void Draw(Engine& engine, const AdCardState* adCard = nullptr);
    // Redrawing only what changed is on by default where the renderer can draw into a texture; off, every
    // Draw draws the whole frame straight to the target (tests compare the two).
    void SetPartialRedraw(bool on);
    // Small pictures share one page texture by default; off, every picture has a texture of its own (one
    // batch per picture drawn; tests compare the two). Drops every uploaded picture.
    void SetSharedPage(bool on);
    // The kept frame is lost (the window was exposed, its render targets reset): the next Draw draws all.
    void Invalidate() { frameValid_ = false; }
    // Redraws in place where the device draws on the CPU and the target keeps its picture (RenderDevice.h);
    // true when it does. Elsewhere the frame is kept in a texture.
    bool RedrawInPlaceWherePossible();
    // The regions the last Draw changed on the target when it drew in place and not whole (none when it
    // changed nothing), else null: only they need presenting.
    struct Changed {
        std::array<SDL_Rect, DamageRegions::kMaxRegions> regions{};
        size_t count = 0;
    };
    const Changed* changedInPlace() const { return changedInPlace_ ? &changed_ : nullptr; }
    void SetTargetKeepsPicture(bool keeps) {
        inPlace_ = keeps;
        frameValid_ = false;
    }
    // Draw in two halves: the triangles of the frame, then handing them to SDL (for measuring them apart).
    void Build(Engine& engine, const AdCardState* adCard = nullptr);
    void Submit();
    // Shows the last Draw: only the regions it changed when it drew in place and not whole.
    void Present();

    // A fingerprint of everything the next Draw would show (the draw list's items with their transforms,
    // pictures, colours, texts, fills and lines, the camera and the target's size). Equal fingerprints draw
    // equal frames, so a front end can skip drawing an unchanged scene.
    uint64_t Fingerprint(Engine& engine);

    const RenderStats& stats() const { return stats_; }
    RenderDevice& device() const { return *device_; }

private:
    Placement TextureFor(const std::shared_ptr<const Texture>& texture);
    void Use(DeviceTexture* texture);
    struct Batch {
        DeviceTexture* texture;
        size_t firstIndex;
        size_t indexCount;
        bool opaque;  // the opaque cover of the whole target, drawn without blending
    };
    void HashItems();
    // Frame (Renderer.cpp): the draw list's items in order, each to triangles of the one mesh.
    void DrawItems();
    void DrawSprite(const DrawItem& item);
    void DrawImage(const DrawItem& item);
    void DrawLine(const DrawItem& item);
    bool KeptFrameUsable(int width, int height);
    // Batching (RendererBatching.cpp).
    void AddSpan(const Component* component, uint64_t hash, size_t firstIndex, size_t firstVertex,
                 bool covers);
    void HideCovered();
    void SubmitWithin(const SDL_Rect& region, size_t first);
    void DrawBatch(DeviceTexture* texture, const int* indices, size_t count, bool opaque);
    // Text (RendererText.cpp).
    void DrawText(const Text& text, const Affine& world, const ScreenMap& map);
    void DrawTextRun(std::string_view text, float size, Rect rect, int align, Color color, Color outline,
                     bool bold, const Affine& world, const ScreenMap& map);
    // The ad card (AdCard.cpp).
    void DrawAdCard(const AdCardState& card);

    std::unique_ptr<RenderDevice> device_;
    FontAtlas font_;
    std::vector<std::shared_ptr<const Texture>> fontLevels_;  // white glyphs, coverage as alpha
    std::unique_ptr<TexturePages> pages_;
    uint64_t frame_ = 0;

    ScreenMap map_;
    std::vector<DrawItem> items_;
    bool itemsFresh_ = false;  // items_ was built by Fingerprint() in engine frame itemsFrame_
    uint64_t itemsFrame_ = 0;
    Mesh mesh_;  // the whole frame's triangles
    std::vector<Batch> batches_;
    std::vector<uint64_t> itemHashes_;  // per item of items_, from HashItems()
    uint64_t frameHash_ = 0;            // the target's size, the camera and its background
    std::vector<Span> spans_, lastSpans_;
    uint64_t lastFrameHash_ = 0;
    bool adCardShown_ = false, lastAdCardShown_ = false;
    DamageRegions damage_;
    bool changedInPlace_ = false;
    Changed changed_;
    std::vector<int> regionIndices_;    // the triangles of the items reaching into the redrawn region
    DeviceTexture* keptFrame_ = nullptr;  // the frame as last drawn
    int keptWidth_ = 0, keptHeight_ = 0;
    bool frameValid_ = false;
    bool partial_ = true;
    bool inPlace_ = false;
    Color background_;
    DeviceTexture* batchTexture_ = nullptr;  // the texture of the item being drawn
    bool opaqueItem_ = false;              // the item being drawn is solid over its whole rectangle
    SDL_FRect solidItem_{};                // where it is opaque, if only in part (a nine-slice's centre)
    OpaqueCentres opaqueCentres_;
    bool covered_ = false;  // an opaque item covers the whole target this frame
    std::vector<SDL_FPoint> points_;
    std::vector<GlyphQuad> glyphs_;
    std::vector<std::string_view> lines_;
    FittedText fitted_;  // its lines live in lines_ between calls
    std::string scratch_;
    RenderStats stats_;
    bool geometryErrorLogged_ = false;
};

}  // namespace tp::render
