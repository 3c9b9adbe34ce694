// Draws the engine's scene with SDL_Renderer: sprites, canvases of images and texts, polylines, in the draw
// list's one back-to-front order, through the camera's fit of the design canvas. Shared by the desktop and
// the web front end. Steady state allocates nothing: the draw list, the meshes and the text scratch are
// reused, and textures are uploaded once per Texture::id.
//
// Pivots (Sprite::pivot, Transform::pivot) are fractions of the rectangle from its lower-left corner, y up,
// as in Transform::LocalRect: (0.5, 0.5) centres the picture on the object's position, (0.5, 1) hangs it
// below, (0.45, 0.95) puts the position near the top edge (a pointing fingertip).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/render/DrawList.h"
#include "render/FontAtlas.h"
#include "render/Geometry.h"

namespace tp {
class Engine;
class Text;
struct Texture;
struct AdCardState;
}  // namespace tp

namespace tp::render {

// Where the rewarded-ad stand-in's card puts its parts, in pixels (y down).
struct AdCardLayout {
    SDL_FRect panel;
    SDL_FRect closeButton;
};
AdCardLayout LayoutAdCard(float width, float height);

struct RenderStats {
    size_t items = 0;
    size_t vertices = 0;
    size_t batches = 0;   // one SDL_RenderGeometry call each
    size_t textures = 0;  // in the cache
};

class Renderer {
public:
    explicit Renderer(SDL_Renderer* sdl);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The text font (TrueType bytes); false when unusable (texts are then skipped).
    bool LoadFont(std::string ttfBytes);
    bool hasFont() const { return font_.loaded(); }

    // Clears to the camera's background and draws every visible item of the engine's scene, then the ad card
    // when one shows. Does not present.
    void Draw(Engine& engine, const AdCardState* adCard = nullptr);
    // Draw in two halves: the triangles of the frame, then handing them to SDL (for measuring them apart).
    void Build(Engine& engine, const AdCardState* adCard = nullptr);
    void Submit();

    // A fingerprint of everything the next Draw would show (the draw list's items with their transforms,
    // pictures, colours, texts, fills and lines, the camera and the target's size). Equal fingerprints draw
    // equal frames, so a front end can skip drawing an unchanged scene.
    uint64_t Fingerprint(Engine& engine);

    const RenderStats& stats() const { return stats_; }
    SDL_Renderer* sdl() const { return sdl_; }

private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        uint64_t lastUsed = 0;
    };
    SDL_Texture* TextureFor(const Texture& texture);
    void Use(SDL_Texture* texture);
    void Flush();
    struct Batch {
        SDL_Texture* texture;
        size_t firstIndex;
        size_t indexCount;
    };
    void DrawSprite(const DrawItem& item);
    void DrawImage(const DrawItem& item);
    void DrawText(const Text& text, const Affine& world, const ScreenMap& map);
    void DrawLine(const DrawItem& item);
    void DrawTextRun(std::string_view text, float size, Rect rect, int align, Color color, Color outline,
                     bool bold, const Affine& world, const ScreenMap& map);
    void DrawAdCard(const AdCardState& card);
    void SweepTextures();

    SDL_Renderer* sdl_;
    FontAtlas font_;
    std::vector<SDL_Texture*> fontTextures_;
    std::unordered_map<uint64_t, CachedTexture> textures_;
    uint64_t frame_ = 0;

    ScreenMap map_;
    std::vector<DrawItem> items_;
    bool itemsFresh_ = false;  // items_ was built by Fingerprint() in engine frame itemsFrame_
    uint64_t itemsFrame_ = 0;
    Mesh mesh_;  // the whole frame's triangles
    std::vector<Batch> batches_;
    Color background_;
    SDL_Texture* batchTexture_ = nullptr;
    std::vector<SDL_FPoint> points_;
    std::vector<GlyphQuad> glyphs_;
    std::vector<std::string_view> lines_;
    std::string scratch_;
    RenderStats stats_;
    bool geometryErrorLogged_ = false;
};

}  // namespace tp::render
