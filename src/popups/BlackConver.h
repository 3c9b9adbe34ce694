// The dimming cover behind an open popup: a full-screen image that fades in when a popup opens and vanishes
// when it closes.
#pragma once

#include <functional>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/tween/Tween.h"

namespace tp {

class Image;

class BlackConver : public Component {
public:
    // Colour of the fully faded-in cover. Left at opaque black, the cover takes its image's own colour.
    Color coverColor = Color::Black();
    Tween openSe;
    Sequence closeSe;

    void Awake() override;
    // Fades in from transparent to coverColor in 0.4 s. The caller activates the object first.
    void Open();
    // Makes the cover transparent (at once, or by a 0.4 s fade), sets its active state and runs `closeAct`.
    void Close(bool isSetActive, std::function<void()> closeAct, bool immediately);
    // Stops and forgets both fades.
    void ClearSequence();

private:
    Image* image();
};

}  // namespace tp
