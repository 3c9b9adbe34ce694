// tilepath: the desktop game. Opens the window, wires the engine to the SDL front end, the SQLite preferences
// and the local service stand-ins, runs the start scene and then the game, and saves on the way out.
#include <SDL.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "DemoScene.h"
#include "FrameLoop.h"
#include "Probe.h"
#include "SqlitePreferences.h"
#include "game_data/GameData.h"
#include "game_data/GameTypes.h"
#include "game_data/Helper.h"
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderers.h"
#include "platform/services/Services.h"
#include "platform/storage/Files.h"
#include "scenes/SceneAssets.h"
#include "scenes/Scenes.h"
#include "screens/BackKey.h"
#include "screens/GameTexts.h"

#ifndef TILEPATH_ASSET_DIR
#define TILEPATH_ASSET_DIR ""
#endif

namespace {

// The player's language: SDL's first preferred locale, else the environment's, else English.
std::string SystemLanguage() {
    std::string language;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) language = locales[0].language;
        SDL_free(locales);
    }
    if (language.empty())
        if (const char* env = std::getenv("LANG")) language = env;
    return language;
}

std::atomic<bool> gScreenshotRequested{false};
extern "C" void OnScreenshotSignal(int) {
    gScreenshotRequested = true;
}

// $XDG_DATA_HOME/tilepath, else ~/.local/share/tilepath, else SDL's per-user folder.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/tilepath";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::string(home) + "/.local/share/tilepath";
    if (char* pref = SDL_GetPrefPath("", "tilepath")) {
        std::string path(pref);
        SDL_free(pref);
        while (!path.empty() && path.back() == '/') path.pop_back();
        return path;
    }
    return "tilepath-data";
}

// The built archives: beside the binary's build tree, else the folder the build was configured with.
std::string FindAssetDir() {
    if (char* base = SDL_GetBasePath()) {
        std::string b(base);
        SDL_free(base);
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
        if (item.kind != tp::DrawItem::Kind::Sprite) continue;
        if (static_cast<const tp::SpriteRenderer*>(item.component)->sortingLayer == "Board") ++n;
    }
    return n;
}

struct FrameStats {
    double firstFrameSeconds = -1;
    double firstTilesSeconds = -1;
    uint64_t frames = 0;
    uint64_t animatingFrames = 0;
    double updateSeconds = 0, drawSeconds = 0, wallSeconds = 0;
    double maxUpdate = 0, maxDraw = 0;
};

}  // namespace

namespace {
int Run(int argc, char** argv) {
    CLI::App app{"Tilepath: join tiles of the same face by paths through empty cells."};
    std::optional<std::string> mode;
    std::optional<int32_t> level;
    std::optional<uint64_t> seed;
    std::string dataDir;
    std::string screenshotPath;
    std::string statsPath;
    std::string probePath;
    bool demo = false;
    bool noAudio = false;
    int width = 540, height = 960;
    app.add_option("--mode", mode,
                   "Open the game screen of this mode at its saved level: link or classic (default: the main "
                   "menu, or link while the game has no main menu)")
        ->check(CLI::IsMember({"link", "classic"}));
    app.add_option("--level", level,
                   "Save this level as the mode's level before opening its game screen (tests, screenshots)")
        ->check(CLI::Range(1, 99999));
    app.add_option("--seed", seed, "Seed of the random draws, for a reproducible run");
    app.add_option(
        "--data-dir", dataDir,
        "Folder of the saved record and logs (default: $XDG_DATA_HOME/tilepath or ~/.local/share/tilepath)");
    app.add_option("--size", width, "Window width in points (the height follows at 9:16)")
        ->check(CLI::Range(90, 4000));
    app.add_flag("--demo", demo, "Show the renderer demo scene instead of the game");
    app.add_flag("--no-audio", noAudio, "Run without sound");
    app.add_option("--screenshot", screenshotPath,
                   "On SIGUSR1, save the next frame to this PNG file (for tests and screenshots)");
    app.add_option("--probe", probePath,
                   "On SIGUSR1, write the texts, tiles and a joinable set as JSON to this file (for tests)");
    app.add_option("--stats", statsPath, "At exit, write frame timings as JSON to this file");
    CLI11_PARSE(app, argc, argv);
    height = width * 16 / 9;

    if (seed)
        tp::Random::Seed(*seed);
    else
        tp::Random::Unseed();
    if (dataDir.empty()) dataDir = DefaultDataDir();
    if (!tp::Files::CreateDirectories(dataDir)) {
        std::fprintf(stderr, "tilepath: cannot create the data folder %s\n", dataDir.c_str());
        return 1;
    }
    if (!screenshotPath.empty() || !probePath.empty()) std::signal(SIGUSR1, OnScreenshotSignal);

    uint64_t startCounter = SDL_GetPerformanceCounter();
    auto sinceStart = [&] {
        return static_cast<double>(SDL_GetPerformanceCounter() - startCounter) /
               SDL_GetPerformanceFrequency();
    };

    tp::Services services = tp::MakeLocalServices(dataDir);
    tp::GameTexts::Install(*services.localization, SystemLanguage());
    tp::SqlitePreferences preferences(dataDir);
    auto engine = std::make_unique<tp::Engine>();
    engine->folders().persistentDataPath = dataDir;
    engine->folders().assetPath = FindAssetDir();
    engine->SetPreferences(&preferences);
    engine->SetServices(&services);
    engine->SetMainThreadPump([&services] {
        if (services.executor) services.executor->RunPending();
    });
    engine->SetErrorReporter([&services](const std::string& what) {
        if (services.crashReporter) services.crashReporter->ReportError(what);
    });

    tp::FrontEnd frontEnd(*engine, &services);
    tp::FrontEndOptions options;
    options.windowWidth = width;
    options.windowHeight = height;
    options.audio = !noAudio;
    if (SDL_Init(0) != 0 || !frontEnd.Open(options)) {
        std::fprintf(stderr, "tilepath: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    // Escape presses the on-screen pause button, through the same gate as a tap on it.
    frontEnd.onEscape = [&engine] { tp::PressBackKey(*engine); };

    tp::RegisterScenes(*engine);
    tp::RegisterDemoScene(*engine);
    bool enterGame = false;
    if (demo) {
        tp::SceneAssets::Open(engine->folders().assetPath);
        engine->LoadScene("Demo");
    } else {
        // The start scene opens the shared archive and goes on to the game scene.
        engine->LoadScene("Start");
        enterGame = true;
    }
    if (auto font = tp::SceneAssets::FontBytes(); !font || !frontEnd.LoadFont(std::move(*font)))
        tp::Log::Warning("tilepath: no font in the start archive; texts are not drawn");
    tp::GameMode gameMode = mode == "classic" ? tp::GameMode::Classic : tp::GameMode::Link;

    FrameStats stats;
    std::vector<tp::DrawItem> probe;
    bool watchTiles = !demo;
    while (frontEnd.Frame()) {
        ++stats.frames;
        if (stats.firstFrameSeconds < 0) stats.firstFrameSeconds = sinceStart();
        if (enterGame && engine->currentSceneName() == "Game") {
            // After the game scene's first frame: the main menu shows unless a mode was asked for (or the
            // scene has no main menu to show).
            enterGame = false;
            tp::GameObject* menu = engine->FindObject("MainMenu");
            if (level && tp::GameData::instance) {
                tp::GameData::instance->gameMode = gameMode;
                tp::Helper::CurrentSaveLv(*level);
            }
            if (mode || level || !menu || menu->children().empty()) tp::EnterGameScreen(*engine, gameMode);
        }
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
                int ww = 1, wh = 1;
                SDL_GetWindowSize(frontEnd.window(), &ww, &wh);
                float sx = static_cast<float>(engine->screen().width) / static_cast<float>(std::max(1, ww));
                float sy = static_cast<float>(engine->screen().height) / static_cast<float>(std::max(1, wh));
                tp::Files::WriteAtomic(probePath, tp::DescribeGame(*engine, sx, sy));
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
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    int status = Run(argc, argv);
    tp::SceneAssets::Close();
    SDL_Quit();
    return status;
}
