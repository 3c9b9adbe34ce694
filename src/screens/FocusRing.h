// The focus ring: a still frame round the control or tile the keyboard or gamepad focus stands on, drawn
// above everything (an overlay canvas that takes no taps). Three bands, dark, light and dark, so that one of
// them stands out from whatever lies under it, a pale tile plate, the blue sky or a dark cover: light and
// dark are far enough apart that every colour is at least 4 : 1 from one of them (kLight, kDark). It does not
// move or pulse of its own, so a still ring costs no frame (the idle rule in app/frontend) and calm motion
// has nothing to calm; it only follows its target.
#pragma once

#include "platform/Math.h"
#include "platform/Ref.h"
#include "screens/KeyFocus.h"

namespace tp {

class Engine;
class GameObject;

class FocusRing {
public:
    static constexpr Color kLight{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr Color kDark{0.06f, 0.07f, 0.12f, 1.0f};
    // Width of each band, and the space left between a button's edge and the ring, in design units.
    static constexpr float kBand = 6;
    static constexpr float kButtonGap = 6;

    explicit FocusRing(Engine& engine) : engine_(engine) {}

    // Goes round the target (a button with a gap outside its edge, a tile just inside its cell), or hides
    // when there is none. The ring's object is made in the current scene the first time it shows.
    void Follow(const KeyFocus::Target* target);
    void Hide();
    bool shown() const;
    // The ring's object while it exists (the scene it was made in is still loaded), named "FocusRing": it
    // stands at the ring's centre with the ring's outer size.
    GameObject* object() const { return object_.get(); }
    // The ring's outer edge in world units while it shows.
    Rect outer() const { return outer_; }

private:
    void Build();
    void Place(Rect outer);
    Engine& engine_;
    Ref<GameObject> object_;
    Rect outer_{};
};

}  // namespace tp
