// Placeholder until this part of the "Game" scene is built.
#include "scenes/Scenes.h"

namespace tp {
void BuildPanels(SceneContext& ctx) { (void)ctx; }
}  // namespace tp
