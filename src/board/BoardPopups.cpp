// Opening the panels over the board and choosing the end-of-level panel.
#include "board/TileContainer.h"

namespace tp {

PopUp* BoardController::OpenPopUp(PopUpType popUpType) {
    (void)popUpType;
    return nullptr;
}

void BoardController::OpenGetPropRewardPanel(RewardType rewardTypeV) { (void)rewardTypeV; }

void BoardController::ShowLevelCompletePanel() {}

}  // namespace tp
