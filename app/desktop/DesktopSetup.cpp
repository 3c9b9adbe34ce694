/*
 * Builds the one-line messages for a start that cannot show a window or make its data folder, and
 * puts the icon on the window. An empty message means the start can go on. The order of calls
 * matters: the missing display check reads just the environment and can run before SDL starts, the
 * invisible driver check needs the video subsystem up, and the icon needs an open window.
 */
#include "DesktopSetup.h"

#include <cstdlib>
#include <cstring>

#include "platform/Log.h"
#include "platform/assets/Decode.h"
#include "platform/storage/Files.h"

#ifndef TILEPATH_ICON_DIR
#define TILEPATH_ICON_DIR ""
#endif
#ifndef TILEPATH_APP_ID
#define TILEPATH_APP_ID "tilepath"
#endif

namespace tp::desktop {
namespace {

// A variable that is set but empty counts as unset, so "DISPLAY=" does not pass for a display.
bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

const char kPlayInBrowser[] =
    "set DISPLAY (X11) or WAYLAND_DISPLAY to a running display, or play in a browser with 'scripts/run "
    "--web'";

}  // namespace

std::string MissingDisplayMessage() {
    if (Set("SDL_VIDEODRIVER")) return {};
    if (Set("DISPLAY") || Set("WAYLAND_DISPLAY")) return {};
    return std::string("tilepath: no display to open the window on: ") + kPlayInBrowser + ".";
}

std::string InvisibleDriverMessage() {
    if (Set("SDL_VIDEODRIVER")) return {};
    // SDL gives null here while no video driver is initialised, which yields the empty message.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)) return {};
    return std::string("tilepath: no display could be opened (only SDL's invisible '") + driver +
           "' driver works here): " + kPlayInBrowser + ".";
}

std::string NoWindowMessage(const std::string& why) {
    const char* display = std::getenv("DISPLAY");
    return std::string("tilepath: no display could be opened") +
           (display ? std::string(" at DISPLAY=") + display : "") + " (" + why + "): " + kPlayInBrowser + ".";
}

std::string DataFolderMessage(const std::string& folder) {
    return "tilepath: cannot create the data folder " + folder +
           " (saves and logs go there): choose a writable folder with --data-dir DIR.";
}

void SetWindowIcon(SDL_Window* window) {
    std::string installed;
    if (char* base = SDL_GetBasePath()) {
        // With the game in /usr/bin/ this gives /usr/bin/../share/icons/..., so the installed tree
        // can be moved as a whole. SDL's base path already ends in a separator.
        installed = std::string(base) + "../share/icons/hicolor/64x64/apps/" TILEPATH_APP_ID ".png";
        SDL_free(base);
    }
    for (const std::string& path : {installed, std::string(TILEPATH_ICON_DIR "/tilepath-64.png")}) {
        if (path.empty() || !Files::Exists(path)) continue;
        std::optional<std::string> bytes = Files::ReadAll(path);
        auto texture = bytes ? DecodeImage(*bytes, "window icon") : nullptr;
        if (!texture) continue;
        // The surface borrows the texture's pixels, so texture must outlive it. A row is width * 4
        // bytes, 256 for a picture 64 wide.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(texture->rgba.data()),
                                                                  texture->width, texture->height, 32,
                                                                  texture->width * 4, SDL_PIXELFORMAT_RGBA32);
        if (!surface) continue;
        SDL_SetWindowIcon(window, surface);  // SDL copies the pixels
        SDL_FreeSurface(surface);
        return;
    }
    Log::Info("desktop: no icon found for the window");
}

}  // namespace tp::desktop
