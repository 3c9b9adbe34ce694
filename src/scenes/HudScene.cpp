// Placeholder until this part of the "Game" scene is built.
#include "scenes/Scenes.h"

namespace tp {
void BuildHud(SceneContext& ctx) { (void)ctx; }
}  // namespace tp
