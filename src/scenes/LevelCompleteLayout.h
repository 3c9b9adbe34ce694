// The level complete panel's layout, shared by the game screen's panel and the main menu's rating and
// sharing panel.
#pragma once

namespace tp {

class GameObject;
class LevelCompletePanel;
struct SceneContext;

// Builds a hidden level complete panel on `canvas` with its three views and their buttons wired. The main
// menu's instance (`forMainMenu`) never shows its summary.
LevelCompletePanel* BuildLevelCompletePanel(SceneContext& ctx, GameObject* canvas, bool forMainMenu);

}  // namespace tp
