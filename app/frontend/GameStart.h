// The start-up both front ends share, in the order a main() calls it:
//   SeedRandom            before anything draws a random number;
//   ConnectEngine         the engine meets the platform's preferences and services (before the window opens);
//   StartScenes           once the window is open: the keys, the scenes, the first scene and the font;
//   GameEntry::AfterFrame after every frame, until the game scene is up and the first screen chosen.
// A main() adds only what its platform differs in: where the data lives, the window's size, its own main
// loop.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game_data/GameTypes.h"

namespace tp {

class Engine;
class FrontEnd;
class Preferences;
struct Services;

// A seed makes the run reproducible (tests, screenshots); without one the draws are unseeded, as in play.
void SeedRandom(std::optional<uint64_t> seed);

// Installs the texts of the language the player chose (kept in `preferences`), else of the system's
// `language`, and hands the engine its preferences and services; the services' work posted for the main
// thread runs each frame, and errors caught in the frame go to the crash reporter.
void ConnectEngine(Engine& engine, Services& services, Preferences& preferences, const std::string& language);

// Wires the keys, registers the game's scenes, loads `firstScene` (the start scene opens the shared archive
// and goes on to the game scene) and gives the front end the start archive's font. `logPrefix` names the
// front end in the log.
void StartScenes(Engine& engine, FrontEnd& frontEnd, const std::string& firstScene,
                 const std::string& logPrefix);

// Which screen the game opens on: the main menu, unless a mode (or a level of it) was asked for, or the game
// scene has no main menu to show.
struct FirstScreen {
    std::optional<GameMode> mode;  // open this mode's board at its saved level
    std::optional<int32_t> level;  // save this level as the mode's level first (tests, screenshots)
    bool levelEditor = false;      // show the HUD's Editor button, which F2 also presses (designers)
};

// Opens the first screen once, after the game scene's first frame.
class GameEntry {
public:
    GameEntry(FirstScreen screen, bool enabled) : screen_(screen), pending_(enabled) {}
    void AfterFrame(Engine& engine);

private:
    FirstScreen screen_;
    bool pending_;
};

}  // namespace tp
