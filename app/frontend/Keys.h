// The keys both front ends take, and the on-screen control each stands for.
#pragma once

namespace tp {

class Engine;
class FrontEnd;

// Escape (the Back key on a phone, the browser's Back) presses the current screen's back control, the pause
// button in a level, through the same gate as a tap on it (screens/BackKey.h). F2 presses the level editor's
// Editor or Close button the same way (screens/LevelEditorKey.h); the Editor button shows only where the
// front end asks for it (FirstScreen::levelEditor).
void WireKeys(Engine& engine, FrontEnd& frontEnd);

}  // namespace tp
