// The HUD text that shows the level's star count, and the icon stars fly to.
#pragma once

#include "platform/Component.h"

namespace tp {

class GameObject;
class Text;

class StarDisplay : public Component {
public:
    GameObject* star = nullptr;  // the icon: the flight target of stars
    Text* starTx = nullptr;
    // Shows GameData.currentLevelStar.
    void UpdateStar();
};

}  // namespace tp
