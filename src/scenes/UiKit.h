// Small builders for the interface objects of the game screen and its panels: rectangles, images with a
// sprite of the start archive (a plain coloured rectangle when the sprite is missing), texts and buttons.
// Everything is in design units (1080 x 1920 canvas, origin at the centre, y up).
#pragma once

#include <string>

#include "platform/Math.h"
#include "scenes/Palette.h"

namespace tp {

class Button;
class Engine;
class GameObject;
class Image;
class Text;

namespace UiKit {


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
