// Drawing data: what a front end draws. The components hold only data; the draw list orders them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/Texture.h"

namespace tp {

// Every field of a drawable lives in its `...Fields` struct, and `HashShown` beside it feeds the renderer's
// fingerprint of what shows (partial redraw draws again whatever it changes). HashShown names every field in
// one structured binding, so a field added to the struct does not compile until it is hashed there or said
// not to show; the static_asserts keep the classes themselves free of fields. The hash is any callable taking
// the values to hash.
template <class... Parts>
struct FieldsOnly : Parts... {};

// A sprite in the world, ordered by sorting layer, then order, then place in the hierarchy.
struct SpriteRendererFields {
    SpritePtr sprite;
    Color color = Color::White();
    std::string sortingLayer = "Default";
    int sortingOrder = 0;
    // Drawn size in local units; (0, 0) uses the sprite's own size.
    Vec2 size{0, 0};
};
template <class Hash>
void HashShown(const SpriteRendererFields& fields, Hash& hash) {
    // The sorting places it in the draw list, whose order partial redraw compares apart.
    [[maybe_unused]] const auto& [sprite, color, sortingLayer, sortingOrder, size] = fields;
    hash(sprite.get(), color, size);
}
class SpriteRenderer : public Component, public SpriteRendererFields {};
static_assert(sizeof(SpriteRenderer) == sizeof(FieldsOnly<Component, SpriteRendererFields>),
              "SpriteRenderer's fields go in SpriteRendererFields");

// A canvas groups interface elements (images, texts) below it; they draw in hierarchy order as one unit.
// A nested canvas with overrideSorting forms its own unit with its own layer and order.
class Canvas : public Component {
public:
    enum class RenderMode { Overlay, WorldSpace };  // Overlay draws above every world unit
    RenderMode renderMode = RenderMode::WorldSpace;
    bool overrideSorting = false;
    std::string sortingLayer = "Default";
    int sortingOrder = 0;
};

// Base of what an interface element draws; raycastTarget elements catch taps.
struct GraphicFields {
    Color color = Color::White();
    bool raycastTarget = true;
};
template <class Hash>
void HashShown(const GraphicFields& fields, Hash& hash) {
    [[maybe_unused]] const auto& [color, raycastTarget] = fields;  // catching taps does not show
    hash(color);
}
class Graphic : public Component, public GraphicFields {};
static_assert(sizeof(Graphic) == sizeof(FieldsOnly<Component, GraphicFields>),
              "Graphic's fields go in GraphicFields");

struct ImageFields {
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    SpritePtr sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;  // 0 .. 1, for Type::Filled
    bool preserveAspect = false;
};
template <class Hash>
void HashShown(const ImageFields& fields, Hash& hash) {
    const auto& [sprite, type, fillMethod, fillAmount, preserveAspect] = fields;
    hash(sprite.get(), type, fillMethod, fillAmount, preserveAspect);
}
class Image : public Graphic, public ImageFields {};
static_assert(sizeof(Image) == sizeof(FieldsOnly<Graphic, ImageFields>), "Image's fields go in ImageFields");
template <class Hash>
void HashShown(const Image& image, Hash& hash) {
    HashShown(static_cast<const GraphicFields&>(image), hash);
    HashShown(static_cast<const ImageFields&>(image), hash);
}

struct TextFields {
    enum class Align { Left, Center, Right };
    std::string text;
    float fontSize = 48;  // in local units
    Align alignment = Align::Center;
    bool bold = false;
    Color outlineColor = Color::Clear();  // alpha 0: no outline
};
template <class Hash>
void HashShown(const TextFields& fields, Hash& hash) {
    const auto& [text, fontSize, alignment, bold, outlineColor] = fields;
    hash(text, fontSize, alignment, bold, outlineColor);
}
class Text : public Graphic, public TextFields {
public:
    Text() { raycastTarget = false; }
};
static_assert(sizeof(Text) == sizeof(FieldsOnly<Graphic, TextFields>), "Text's fields go in TextFields");
template <class Hash>
void HashShown(const Text& text, Hash& hash) {
    HashShown(static_cast<const GraphicFields&>(text), hash);
    HashShown(static_cast<const TextFields&>(text), hash);
}

// A clickable element: clicks go to the top-most interactable button under the pointer's release.
class Button : public Component {
public:
    bool interactable = true;
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    void Click();  // runs the listeners in order (each guarded)

private:
    std::vector<std::function<void()>> listeners_;
};

// A polyline through world (or local) points.
struct LineRendererFields {
    std::vector<Vec3> positions;
    bool useWorldSpace = true;
    float width = 16;
    Color color = Color::White();
    std::string sortingLayer = "Default";
    int sortingOrder = 0;
};
template <class Hash>
void HashShown(const LineRendererFields& fields, Hash& hash) {
    // The sorting places it in the draw list, whose order partial redraw compares apart.
    [[maybe_unused]] const auto& [positions, useWorldSpace, width, color, sortingLayer, sortingOrder] =
        fields;
    hash(positions, useWorldSpace, width, color);
}
class LineRenderer : public Component, public LineRendererFields {
public:
    void SetPositions(std::vector<Vec3> points) { positions = std::move(points); }
    // Drops points whose distance from the simplified line is at most `tolerance` (Ramer–Douglas–Peucker);
    // with 0 it removes exactly the points lying on the straight line between their neighbours.
    void Simplify(float tolerance);
};
static_assert(sizeof(LineRenderer) == sizeof(FieldsOnly<Component, LineRendererFields>),
              "LineRenderer's fields go in LineRendererFields");

}  // namespace tp
