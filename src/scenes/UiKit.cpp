/*
 * Builds interface objects in steps: Node makes the bare rectangle, AddImage gives an object a
 * sprite or a plain colour, and the other builders start from one or both of these. Apart from
 * Node, they return the component the caller is most likely to adjust, not the object it sits on.
 */
#include "scenes/UiKit.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Renderers.h"
#include "popups/UiEffects.h"
#include "scenes/SceneAssets.h"
#include "screens/LanguageChoice.h"

namespace tp::UiKit {

GameObject* Node(Engine& engine, const std::string& name, GameObject* parent, Vec3 pos, Vec2 size) {
    GameObject* o = engine.CreateObject(name, parent);
    o->transform().localPosition = pos;
    o->transform().size = size;
    return o;
}

Image* AddImage(GameObject* o, const std::string& spriteName, Color tint, Color fallback) {
    auto* image = o->AddComponent<Image>();
    // An empty name skips the lookup and ends in the same fallback branch as a sprite that is not
    // found.
    SpritePtr sprite = spriteName.empty() ? nullptr : SceneAssets::Sprite(spriteName);
    if (sprite) {
        image->sprite = sprite;
        image->color = tint;
        // One border above zero is enough: borders of 0, 0, 12, 0 give Sliced, four zeros give
        // Simple.
        const bool sliced =
            sprite->border[0] > 0 || sprite->border[1] > 0 || sprite->border[2] > 0 || sprite->border[3] > 0;
        image->type = sliced ? Image::Type::Sliced : Image::Type::Simple;
    } else {
        image->color = fallback;
    }
    return image;
}

Image* ImageNode(Engine& engine, const std::string& name, GameObject* parent, Vec3 pos, Vec2 size,
                 const std::string& spriteName, Color tint, Color fallback) {
    return AddImage(Node(engine, name, parent, pos, size), spriteName, tint, fallback);
}

Text* TextNode(Engine& engine, const std::string& name, GameObject* parent, Vec3 pos, Vec2 size,
               const std::string& text, float fontSize, Color color, bool bold) {
    auto* t = Node(engine, name, parent, pos, size)->AddComponent<Text>();
    // Set before TagTerm, which gets only the component and needs its text to be in place.
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->bold = bold;
    LanguageChoice::TagTerm(*t);  // so that it can take another language later
    return t;
}

Button* ButtonNode(Engine& engine, const std::string& name, GameObject* parent, Vec3 pos, Vec2 size,
                   const std::string& spriteName, Color fallback) {
    GameObject* o = Node(engine, name, parent, pos, size);
    AddImage(o, spriteName, Color::White(), fallback);
    auto* button = o->AddComponent<Button>();
    o->AddComponent<ButtonSound>();
    return button;
}

Image* IconNode(Engine& engine, GameObject* parent, Vec3 pos, float size, const std::string& spriteName,
                Color tint) {
    // The clear fallback leaves a missing icon invisible instead of drawing a coloured square on
    // the button.
    Image* icon = ImageNode(engine, "Icon", parent, pos, {size, size}, spriteName, tint, Color::Clear());
    icon->raycastTarget = false;
    icon->preserveAspect = true;
    return icon;
}

}  // namespace tp::UiKit
