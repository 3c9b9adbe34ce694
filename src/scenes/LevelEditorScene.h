// The level editor's panel in the "Game" scene.
#pragma once

namespace tp {

struct SceneContext;

// The level editor: closed at start; LevelEditor::CloseBtnClick opens and closes it.
void BuildLevelEditor(SceneContext& ctx);

}  // namespace tp
