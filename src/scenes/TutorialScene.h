// The tutorial's objects and the level editor's panel in the "Game" scene.
#pragma once

namespace tp {

struct SceneContext;

// The tutorial controller under the game screen: its dimming cover (layer "Cover") and the pointing hand
// (layer "tutorial", above everything the tutorial lifts).
void BuildTutorial(SceneContext& ctx);
// The level editor: closed at start; LevelEditor::CloseBtnClick opens and closes it.
void BuildLevelEditor(SceneContext& ctx);

}  // namespace tp
