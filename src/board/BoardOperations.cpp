/*
 * Turns a list of operation names into zero-delay Invoke calls on the current tile container,
 * which may be missing or inactive.
 */
#include "board/BoardOperations.h"

#include "game_data/Helper.h"
#include "platform/Component.h"

namespace tp {

bool AskCurrentBoard(std::initializer_list<const char*> operations, IfBoardHidden hidden) {
    Component* board = Helper::GetCurrentTileContainer();
    if (!board || (hidden == IfBoardHidden::Skip && !board->isActiveAndEnabled())) return false;
    for (const char* name : operations) board->Invoke(name, 0);
    return true;
}

}  // namespace tp
