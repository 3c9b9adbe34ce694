// What the desktop game checks and sets up around its window: a display to open it on, the data folder, and
// the window's icon. Each failure is one line a newcomer can act on.
#pragma once

#include <SDL.h>

#include <string>

namespace tp::desktop {

// Empty when a window can be opened; otherwise the line to print. A video driver asked for explicitly
// (SDL_VIDEODRIVER, e.g. "offscreen" for tests) is always taken as it is.
std::string MissingDisplayMessage();

// After the video subsystem started: SDL fell back to a driver that shows nothing although none was asked
// for. Empty when the driver shows a window.
std::string InvisibleDriverMessage();

// The line for a display that is named but cannot be opened (no server there); `why` is SDL's reason.
std::string NoWindowMessage(const std::string& why);

// The line for a data folder that cannot be created.
std::string DataFolderMessage(const std::string& folder);

// The game's icon on the window: installed (share/icons), else from this build tree. Missing: no icon.
void SetWindowIcon(SDL_Window* window);

}  // namespace tp::desktop
