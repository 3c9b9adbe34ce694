// Drawing data: what a front end draws. The components hold only data; the draw list orders them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/Texture.h"

namespace tp {

// A sprite in the world, ordered by sorting layer, then order, then place in the hierarchy.
class SpriteRenderer : public Component {
public:
    SpritePtr sprite;
    Color color = Color::White();
    std::string sortingLayer = "Default";
    int sortingOrder = 0;
    // Drawn size in local units; (0, 0) uses the sprite's own size.
    Vec2 size{0, 0};
};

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
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
};

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    SpritePtr sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;  // 0 .. 1, for Type::Filled
    bool preserveAspect = false;
};

class Text : public Graphic {
public:
    enum class Align { Left, Center, Right };
    std::string text;
    float fontSize = 48;  // in local units
    Align alignment = Align::Center;
    bool bold = false;
    Color outlineColor = Color::Clear();  // alpha 0: no outline
    Text() { raycastTarget = false; }
};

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
class LineRenderer : public Component {
public:
    std::vector<Vec3> positions;
    bool useWorldSpace = true;
    float width = 16;
    Color color = Color::White();
    std::string sortingLayer = "Default";
    int sortingOrder = 0;
    void SetPositions(std::vector<Vec3> points) { positions = std::move(points); }
    // Drops points whose distance from the simplified line is at most `tolerance` (Ramer–Douglas–Peucker);
    // with 0 it removes exactly the points lying on the straight line between their neighbours.
    void Simplify(float tolerance);
};

}  // namespace tp
