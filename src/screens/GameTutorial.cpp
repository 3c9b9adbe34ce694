#include "screens/GameTutorial.h"

namespace tp {

void GameTutorial::StartTutorilalObj(std::function<void()> finishAct, bool isUIV, bool isCloseCoverV,
                                     float handRotationZ) {
    (void)finishAct;
    (void)isUIV;
    (void)isCloseCoverV;
    (void)handRotationZ;
}

void GameTutorial::GotoNext() {}

void GameTutorial::HighLighObjects(const std::vector<GameObject*>& highLightObjs, bool isUIv) {
    (void)highLightObjs;
    (void)isUIv;
}

void GameTutorial::FinishHighLight() {}

}  // namespace tp
