// Small builders for the interface objects of the game screen and its panels: rectangles, images with a
// sprite of the start archive (a plain coloured rectangle when the sprite is missing), texts and buttons.
// Everything is in design units (1080 x 1920 canvas, origin at the centre, y up).
#pragma once

#include <string>

#include "platform/Math.h"

namespace tp {

class Button;
class Engine;
class GameObject;
class Image;
class Text;

namespace UiKit {

// The game's palette.
namespace Palette {
inline constexpr Color kInk{0.24f, 0.18f, 0.33f, 1};   // dark plum text
inline constexpr Color kCream{1.0f, 0.98f, 0.93f, 1};  // light text on buttons
inline constexpr Color kBar{0.41f, 0.32f, 0.58f, 1};  // top and bottom bars; opaque, so overlaps show no seam
inline constexpr Color kPanel{1.0f, 0.97f, 0.90f, 1};  // panel body
// The button colours (and the art's, assets/ui/button_*.svg) are deep enough for the cream text to
// keep 4.5 : 1 on them; the interface contrast test holds them to it.
inline constexpr Color kHeader{0.82f, 0.25f, 0.21f, 1};  // panel header
inline constexpr Color kGreen{0.16f, 0.45f, 0.18f, 1};
inline constexpr Color kOrange{0.69f, 0.29f, 0.05f, 1};
inline constexpr Color kBlue{0.14f, 0.40f, 0.78f, 1};
inline constexpr Color kRed{0.76f, 0.21f, 0.18f, 1};
inline constexpr Color kGrey{0.36f, 0.41f, 0.45f, 1};
inline constexpr Color kBadge{0.78f, 0.16f, 0.16f, 1};
inline constexpr Color kCover{0.08f, 0.05f, 0.14f, 0.72f};  // the dimming cover
}  // namespace Palette

// An empty interface object at `pos` with a rectangle of `size`.
GameObject* Node(Engine& engine, const std::string& name, GameObject* parent, Vec3 pos, Vec2 size);
// An image filling the object's rectangle. With a sprite name the sprite is drawn (sliced when it has
// borders) tinted by `tint`; without one, or when the sprite is missing, a rectangle of `fallback`.
Image* AddImage(GameObject* o, const std::string& spriteName, Color tint, Color fallback);
// A child image object.
Image* ImageNode(Engine& engine, const std::string& name, GameObject* parent, Vec3 pos, Vec2 size,
                 const std::string& spriteName, Color tint, Color fallback);
// A child text object; not a raycast target.
Text* TextNode(Engine& engine, const std::string& name, GameObject* parent, Vec3 pos, Vec2 size,
               const std::string& text, float fontSize, Color color, bool bold = true);
// A button: a background image (the raycast target) and a Button with the click sound and vibration.
// The sound joins the listeners when the button starts, after those the layout adds.
Button* ButtonNode(Engine& engine, const std::string& name, GameObject* parent, Vec3 pos, Vec2 size,
                   const std::string& spriteName, Color fallback);
// An icon child of a button, drawn in `tint`.
Image* IconNode(Engine& engine, GameObject* parent, Vec3 pos, float size, const std::string& spriteName,
                Color tint);

}  // namespace UiKit
}  // namespace tp
