// The tutorial's objects in the "Game" scene.
#pragma once

namespace tp {

struct SceneContext;

// The tutorial controller under the game screen: its dimming cover (layer "Cover") and the pointing hand
// (layer "tutorial", above everything the tutorial lifts).
void BuildTutorial(SceneContext& ctx);

}  // namespace tp
