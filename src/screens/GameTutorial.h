// The tutorial controller of the first four levels: it lifts the objects the player must touch above a dark
// cover, points a hand at them one by one and keeps the board in tutorial mode meanwhile. The board calls
// the members below; the stepping and highlighting arrive with the tutorial itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace tp {

class GameObject;

class GameTutorial : public Component {
public:
    static constexpr const char* TOTURIAL_LAYER = "tutorial";

    bool isTutorialMode = false;
    std::vector<GameObject*> needClickObjs;  // the objects to touch, in order
    Component* blackConvert = nullptr;       // the dimming cover (a BlackConver)

    void StartTutorilalObj(std::function<void()> finishAct, bool isUIV, bool isCloseCoverV,
                           float handRotationZ);
    void GotoNext();
    void HighLighObjects(const std::vector<GameObject*>& highLightObjs, bool isUIv);
    void FinishHighLight();
};

// The mark of a tile that may be tapped in tutorial mode; no data, no behaviour.
class TutorialClickObj : public Component {};

}  // namespace tp
