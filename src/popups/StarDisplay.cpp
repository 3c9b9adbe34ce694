/*
 * Writes GameData's star count into the HUD text, or does nothing without either.
 */
#include "popups/StarDisplay.h"

#include <string>

#include "game_data/GameData.h"
#include "platform/render/Renderers.h"

namespace tp {

void StarDisplay::UpdateStar() {
    if (starTx && GameData::instance) starTx->text = std::to_string(GameData::instance->currentLevelStar);
}

}  // namespace tp
