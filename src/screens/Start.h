// The start scene's component: it opens the game's start archive (interface art, font, sounds) and goes on
// to the scene "Game". Its object survives the change, holding the archive open for the whole run.
#pragma once

#include "platform/Component.h"

namespace tp {

class Start : public Component {
public:
    static constexpr const char* NEXT_SCENE = "Game";

    bool ab = false;  // the start archive is open (its contents are held for the whole run)

    void Awake() override;
};

}  // namespace tp
