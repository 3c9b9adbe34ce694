// The keys both front ends take, and the on-screen control each stands for.
#pragma once

namespace tp {

class Engine;
class FrontEnd;

// Escape (the Back key on a phone, the browser's Back) presses the current screen's back control, the pause
// button in a level, through the same gate as a tap on it (screens/BackKey.h).
void WireKeys(Engine& engine, FrontEnd& frontEnd);

}  // namespace tp
