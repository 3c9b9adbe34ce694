/*
 * Builds the end of the help text from tables of terms and meanings. HelpFooter joins one Section
 * per table with blank lines between, then adds the exit statuses from kExitStatuses, so a status
 * added to that table shows up here without an edit. Line lays out the entries of both kinds,
 * which keeps their columns equal.
 */
#include "HelpText.h"

#include <string>

#include "ExitStatus.h"

namespace tp::desktop {
namespace {

struct Term {
    const char* term;
    const char* meaning;
};

const Term kControls[] = {
    {"click, tap", "a tile to select it, a button to press it"},
    {"arrow keys, d-pad, left stick", "move the focus ring over the tiles and buttons"},
    {"Tab, Shift+Tab", "the next or the previous control in reading order"},
    {"Enter, Space, gamepad A", "press the focused control"},
    {"Escape, gamepad B or Start", "pause the game, or go back from a panel"},
    {"F2", "the level editor's button (with --level-editor)"},
};

const Term kEnvironment[] = {
    {"DISPLAY, WAYLAND_DISPLAY", "the display to open the window on (X11, Wayland)"},
    {"SDL_VIDEODRIVER", "SDL's video driver, taken as it is (offscreen for tests)"},
    {"XDG_DATA_HOME", "where the data folder is made (default ~/.local/share)"},
    {"LANG", "the language, when the desktop names none"},
};

const Term kFiles[] = {
    {"$XDG_DATA_HOME/tilepath", "the saved record (sav), the preferences and the logs (or --data-dir DIR)"},
    {"../share/tilepath/assets", "the tile sets, art, sounds and music, found from the game's own folder"},
};

// The options' descriptions start in column 30 (CLI11's); the terms here line up with them.
constexpr size_t kMeaningColumn = 30;

std::string Line(const std::string& term, const char* meaning) {
    std::string line = "  " + term;
    // Pads to column 30 but keeps at least two spaces. "F2" makes a line of 4 characters and gets
    // 26 spaces; "arrow keys, d-pad, left stick" makes 31, too long for the column, and gets 2.
    line.append(line.size() + 2 <= kMeaningColumn ? kMeaningColumn - line.size() : 2, ' ');
    return line + meaning + "\n";
}

// Taking the array by reference lets N be deduced, so a table can grow without a count to update.
template <size_t N>
std::string Section(const char* heading, const Term (&terms)[N]) {
    std::string text = std::string(heading) + ":\n";
    for (const Term& t : terms) text += Line(t.term, t.meaning);
    return text;
}

}  // namespace

std::string HelpFooter() {
    std::string text = Section("Controls", kControls) + "\n" + Section("Environment", kEnvironment) + "\n" +
                       Section("Files", kFiles) + "\nExit status:\n";
    for (const ExitStatusMeaning& entry : kExitStatuses)
        text += Line(std::to_string(Code(entry.status)), entry.meaning);
    text += Line("128 + N", "killed by signal N (the shell's status, not the game's)");
    return text;
}

}  // namespace tp::desktop
