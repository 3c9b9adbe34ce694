#include "Keys.h"

#include "FrontEnd.h"
#include "game_data/Helper.h"
#include "platform/Component.h"

namespace tp {

void WireKeys(FrontEnd& frontEnd) {
    frontEnd.onEscape = [] {
        Component* board = Helper::GetCurrentTileContainer();
        if (board && board->isActiveAndEnabled()) board->Invoke("PauseBtnClick", 0);
    };
}

}  // namespace tp
