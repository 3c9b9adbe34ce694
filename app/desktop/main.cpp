// tilepath: the desktop game. Reads the command line, opens the window and wires the engine, through the
// shared start-up (app/frontend), to the SQLite preferences and the local service stand-ins; runs the start
// scene and then the game, and saves on the way out. Its exit status is one of ExitStatus.h's.
#include <SDL.h>
#include <semaphore.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "DemoScene.h"
#include "DesktopSetup.h"
#include "DesktopShare.h"
#include "ExitStatus.h"
#include "FrontEnd.h"
#include "GameStart.h"
#include "HelpText.h"
#include "Probe.h"
#include "SqlitePreferences.h"
#include "game_data/GameData.h"
#include "game_data/GameTypes.h"
#include "game_data/LevelCatalogue.h"
#include "platform/Engine.h"
#include "platform/JsonText.h"
#include "platform/Random.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderers.h"
#include "platform/services/Services.h"
#include "platform/storage/Files.h"
#include "scenes/SceneAssets.h"

#ifndef TILEPATH_ASSET_DIR
#define TILEPATH_ASSET_DIR ""
#endif

namespace {

// The player's language: SDL's first preferred locale, else the environment's, else English.
std::string SystemLanguage() {
    std::string language;
    // The list ends with an entry whose language is null, so the first one is tested too. It is a
    // single allocation, freed once.
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) language = locales[0].language;
        SDL_free(locales);
    }
    if (language.empty())
        if (const char* env = std::getenv("LANG")) language = env;
    return language;
}

// CLI11 reads "-1" into an unsigned seed as its wrapped value and a seed past 2^64 as the largest one.
std::string SeedCheck(const std::string& text) {
    return tp::Random::ParseSeed(text) ? std::string() : "a seed is a whole number from 0 to 2^64 - 1";
}

std::atomic<bool> gScreenshotRequested{false};
// The loop may sleep until input: the signal posts this (safe in a handler) and a thread of its own turns it
// into an event that wakes the loop.
sem_t gScreenshotWake;
extern "C" void OnScreenshotSignal(int) {
    gScreenshotRequested = true;
    sem_post(&gScreenshotWake);
}

// Wakes the loop with an event of its own whenever the screenshot signal came.
void WakeOnScreenshotSignal() {
    const Uint32 wakeEvent = SDL_RegisterEvents(1);
    if (wakeEvent == static_cast<Uint32>(-1)) return;
    std::thread([wakeEvent] {
        for (;;) {
            if (sem_wait(&gScreenshotWake) != 0) continue;  // interrupted
            SDL_Event e{};
            e.type = wakeEvent;
            SDL_PushEvent(&e);
        }
    }).detach();
}

// $XDG_DATA_HOME/tilepath, else ~/.local/share/tilepath, else SDL's per-user folder.
std::string DefaultDataDir() {
    // A relative value is ignored: XDG_DATA_HOME=data moves on to HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/tilepath";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::string(home) + "/.local/share/tilepath";
    // SDL returns the folder with a trailing separator, which is trimmed because file names are
    // appended to the result with their own slash.
    if (char* pref = SDL_GetPrefPath("", "tilepath")) {
        std::string path(pref);
        SDL_free(pref);
        while (!path.empty() && path.back() == '/') path.pop_back();
        return path;
    }
    // Last resort, relative to the working directory.
    return "tilepath-data";
}

// The built archives: beside the binary's build tree, else the folder the build was configured with.
std::string FindAssetDir() {
    if (char* base = SDL_GetBasePath()) {
        std::string b(base);
        SDL_free(base);
        // Tried in this order from the binary's folder. A folder counts only if the tutorial video
        // is in it, so one that exists but is empty is passed over.
        for (const char* rel : {"assets", "../../assets", "../share/tilepath/assets"}) {
            std::string candidate = b + rel;
            if (tp::Files::Exists(candidate + "/Videos/tutorialVideo.mp4")) return candidate;
        }
    }
    return TILEPATH_ASSET_DIR;
}

// Tiles are sprites on the board layer; the first frame showing a board's worth of them is "tiles drawn".
size_t BoardSprites(tp::Engine& engine, std::vector<tp::DrawItem>& items) {
    tp::BuildDrawList(engine, items);
    size_t n = 0;
    for (const tp::DrawItem& item : items) {
        // This test has to come first: the cast below is valid only for sprite items.
        if (item.kind != tp::DrawItem::Kind::Sprite) continue;
        if (static_cast<const tp::SpriteRenderer*>(item.component)->sortingLayer == "Board") ++n;
    }
    return n;
}

struct FrameStats {
    // -1 means not reached yet, and it is also what the statistics show if it never happens.
    double firstFrameSeconds = -1;
    double firstTilesSeconds = -1;
    uint64_t frames = 0;
    uint64_t animatingFrames = 0;
    // The update and draw figures cover only animating frames, so an average divides them by
    // animatingFrames, not by frames. The wall time covers everything, waiting included.
    double updateSeconds = 0, drawSeconds = 0, wallSeconds = 0;
    double maxUpdate = 0, maxDraw = 0;
};

}  // namespace

namespace {
// With --level-editor, each time the editor closes, the edited catalogue of its mode is written as plain JSON
// (the form of assets/levels/) to the data folder, where tilepath-cli play and grade --levels can take it.
struct EditedLevelsWriter {
    std::string dataDir;
    bool wasOpen = false;
    // Call once per frame. It acts on the change from open to closed: with the editor open in
    // frames 5 to 9, the file is written in frame 10. Quitting while the editor is still open
    // writes nothing, and a later closing in the same mode replaces the earlier file.
    void AfterFrame() {
        const tp::GameData* gd = tp::GameData::instance;
        const bool open = gd && gd->isEditorMode;
        if (wasOpen && !open && gd) {
            const tp::GameMode mode = gd->gameMode;
            const std::string path =
                dataDir + "/edited-levels-" + (mode == tp::GameMode::Classic ? "classic" : "link") + ".json";
            tp::LevelCatalogue& catalogues = tp::GameData::instance->catalogues;
            // A failed write is reported and the game goes on.
            if (!tp::Files::WriteAtomic(path, tp::LevelDocument::Write(catalogues.Of(mode), true)))
                std::fprintf(stderr, "tilepath: cannot write the edited levels to %s\n", path.c_str());
        }
        wasOpen = open;
    }
};

using tp::desktop::ExitStatus;

ExitStatus Run(int argc, char** argv) {
    CLI::App app{
        "Tilepath: join tiles of the same face by paths through empty cells. Link joins three tiles "
        "by paths of any shape, Classic joins pairs by paths of at most two turns.",
        "tilepath"};
    app.footer(tp::desktop::HelpFooter());
    std::optional<std::string> mode;
    std::optional<int32_t> level;
    std::optional<uint64_t> seed;
    std::string dataDir;
    std::string screenshotPath;
    std::string statsPath;
    std::string probePath;
    std::string adMode = "normal";
    std::string drawing = "cpu";
    bool demo = false;
    bool noAudio = false;
    bool levelEditor = false;
    int width = 540, height = 960;
    app.add_option("--mode", mode,
                   "Open the game screen of this mode at its saved level: link or classic (default: the main "
                   "menu, or link while the game has no main menu)")
        ->check(CLI::IsMember({"link", "classic"}));
    app.add_option("--level", level,
                   "Save this level as the mode's level before opening its game screen (tests, screenshots)")
        ->check(CLI::Range(1, 99999));
    app.add_option("--seed", seed, "Seed of the random draws, for a reproducible run (0 to 2^64 - 1)")
        ->check(SeedCheck);
    app.add_option(
        "--data-dir", dataDir,
        "Folder of the saved record and logs (default: $XDG_DATA_HOME/tilepath or ~/.local/share/tilepath)");
    app.add_option("--size", width, "Window width in points (the height follows at 9:16)")
        ->check(CLI::Range(90, 4000));
    std::optional<int> heightOption;
    app.add_option("--height", heightOption, "Window height in points (default: the width's at 9:16)")
        ->check(CLI::Range(90, 4000));
    app.add_option(
           "--ads", adMode,
           "How the local ad network behaves: normal, or failing as a real one does: nofill, loadfail "
           "(two failed loads, then one that works), showfail, slow (8 s loads), offline (the first "
           "10 s)")
        ->check(CLI::IsMember({"normal", "nofill", "loadfail", "showfail", "slow", "offline"}));
    app.add_option("--renderer", drawing,
                   "What draws the frames: cpu (the game's own rasteriser, no GL driver) or opengl")
        ->check(CLI::IsMember({"cpu", "opengl"}));
    app.add_flag("--demo", demo, "Show the renderer demo scene instead of the game");
    app.add_flag("--no-audio", noAudio, "Run without sound");
    app.add_flag(
        "--level-editor", levelEditor,
        "Show the level editor's Editor button on the game screen; F2 presses it (and Close in the editor)");
    app.add_option("--screenshot", screenshotPath,
                   "On SIGUSR1, save the next frame to this PNG file (for tests and screenshots)");
    app.add_option("--probe", probePath,
                   "On SIGUSR1, write the texts, tiles and a joinable set as JSON to this file (for tests)");
    app.add_option("--stats", statsPath, "At exit, write frame timings as JSON to this file");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 prints the help, or the error and a pointer to --help; its own codes (100 and up) are its
        // error classes, not the game's.
        return app.exit(error) == 0 ? ExitStatus::Closed : ExitStatus::BadCommandLine;
    }
    height = heightOption ? *heightOption : width * 16 / 9;

    if (std::string noDisplay = tp::desktop::MissingDisplayMessage(); !noDisplay.empty()) {
        std::fprintf(stderr, "%s\n", noDisplay.c_str());
        return ExitStatus::CannotStart;
    }
    // The display is tried before anything is created: a run that cannot show a window leaves no data folder
    // and no preferences store behind.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "%s\n", tp::desktop::NoWindowMessage(SDL_GetError()).c_str());
        return ExitStatus::CannotStart;
    }
    if (std::string invisible = tp::desktop::InvisibleDriverMessage(); !invisible.empty()) {
        std::fprintf(stderr, "%s\n", invisible.c_str());
        return ExitStatus::CannotStart;
    }
    tp::SeedRandom(seed);
    if (dataDir.empty()) dataDir = DefaultDataDir();
    if (!tp::Files::CreateDirectories(dataDir)) {
        std::fprintf(stderr, "%s\n", tp::desktop::DataFolderMessage(dataDir).c_str());
        return ExitStatus::CannotStart;
    }
    const bool onSignal = !screenshotPath.empty() || !probePath.empty();
    if (onSignal) {
        sem_init(&gScreenshotWake, 0, 0);
        std::signal(SIGUSR1, OnScreenshotSignal);
    }

    uint64_t startCounter = SDL_GetPerformanceCounter();
    auto sinceStart = [&] {
        return static_cast<double>(SDL_GetPerformanceCounter() - startCounter) /
               SDL_GetPerformanceFrequency();
    };

    tp::Services services =
        tp::MakeLocalServices(dataDir, tp::ParseLocalAdMode(adMode).value_or(tp::LocalAdMode::Normal));
    // The desktop has no share sheet: the share text goes to the clipboard; the store page opens in the
    // browser.
    if (services.executor)
        services.shareSheet = std::make_unique<tp::ClipboardShareSheet>(*services.executor);
    services.urlOpener = std::make_unique<tp::DesktopUrlOpener>();
    tp::SqlitePreferences preferences(dataDir);
    auto engine = std::make_unique<tp::Engine>();
    engine->folders().persistentDataPath = dataDir;
    engine->folders().assetPath = FindAssetDir();
    tp::ConnectEngine(*engine, services, preferences, SystemLanguage());

    tp::FrontEnd frontEnd(*engine, &services);
    tp::FrontEndOptions options;
    options.windowWidth = width;
    options.windowHeight = height;
    options.audio = !noAudio;
    options.drawing = drawing == "opengl" ? tp::FrontEndOptions::Drawing::Sdl : tp::FrontEndOptions::Drawing::Cpu;
    // Nothing here is polled frame by frame: the loop sleeps until input or the next due work.
    options.longestWaitSeconds = tp::IdleRule::kNoLongestWait;
    if (!frontEnd.Open(options)) {
        std::fprintf(stderr, "tilepath: cannot open a window: %s\n", SDL_GetError());
        return ExitStatus::CannotStart;
    }
    if (onSignal) WakeOnScreenshotSignal();
    tp::desktop::SetWindowIcon(frontEnd.window());

    tp::RegisterDemoScene(*engine);
    if (demo) tp::SceneAssets::Open(engine->folders().assetPath);
    tp::StartScenes(*engine, frontEnd, demo ? "Demo" : "Start", "tilepath");
    tp::FirstScreen first;
    if (mode) first.mode = *mode == "classic" ? tp::GameMode::Classic : tp::GameMode::Link;
    first.level = level;
    first.levelEditor = levelEditor;
    tp::GameEntry entry(first, !demo);
    EditedLevelsWriter editedLevels{dataDir};

    FrameStats stats;
    std::vector<tp::DrawItem> probe;
    bool watchTiles = !demo;
    while (frontEnd.Frame()) {
        ++stats.frames;
        if (stats.firstFrameSeconds < 0) stats.firstFrameSeconds = sinceStart();
        entry.AfterFrame(*engine);
        if (levelEditor) editedLevels.AfterFrame();
        if (watchTiles && BoardSprites(*engine, probe) >= 4) {
            watchTiles = false;
            stats.firstTilesSeconds = sinceStart();
        }
        if (engine->IsAnimating()) {
            ++stats.animatingFrames;
            stats.updateSeconds += frontEnd.lastUpdateSeconds();
            stats.drawSeconds += frontEnd.lastDrawSeconds();
            stats.maxUpdate = std::max(stats.maxUpdate, frontEnd.lastUpdateSeconds());
            stats.maxDraw = std::max(stats.maxDraw, frontEnd.lastDrawSeconds());
        }
        if (gScreenshotRequested.exchange(false)) {
            if (!probePath.empty()) {
                tp::Vec2 scale = frontEnd.PixelsPerPoint();
                tp::Json j =
                    tp::ParseJson(tp::DescribeGame(*engine, scale.x, scale.y)).value_or(tp::Json::object());
                j["frameCounts"] = tp::ParseJson(frontEnd.FrameCountsJson()).value_or(tp::Json::object());
                tp::Files::WriteAtomic(probePath, j.dump());
            }
            if (!screenshotPath.empty()) frontEnd.RequestScreenshot(screenshotPath);
        }
        frontEnd.WaitForWork();
    }
    stats.wallSeconds = sinceStart();

    if (!statsPath.empty()) {
        std::ofstream out(statsPath);
        out << "{\"firstFrameSeconds\": " << stats.firstFrameSeconds
            << ", \"firstTilesSeconds\": " << stats.firstTilesSeconds << ", \"frames\": " << stats.frames
            << ", \"animatingFrames\": " << stats.animatingFrames
            << ", \"updateSeconds\": " << stats.updateSeconds << ", \"drawSeconds\": " << stats.drawSeconds
            << ", \"maxUpdateSeconds\": " << stats.maxUpdate << ", \"maxDrawSeconds\": " << stats.maxDraw
            << ", \"wallSeconds\": " << stats.wallSeconds << "}\n";
    }
    // Leaving this scope drops the front end, then the engine (and with it the scene), then the preferences
    // and the services it points at.
    return ExitStatus::Closed;
}
}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Large blocks (decoded pictures, glyph atlases, the window's buffers) are mapped apart and go back to
    // the system when freed. Left to itself glibc raises this threshold to the largest block freed so far,
    // after which blocks of a picture's size come from the heap and stay there once freed: a board kept
    // 4.5 MiB more that way after the glyph atlases' one-off copy.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    ExitStatus status = ExitStatus::Failed;
    try {
        status = Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tilepath: stopped by an unexpected error: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "tilepath: stopped by an unexpected error\n");
    }
    tp::SceneAssets::Close();
    SDL_Quit();
    return tp::desktop::Code(status);
}
