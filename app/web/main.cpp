// tilepath for the browser: the same frame function, start-up, renderer and mixer as the desktop game
// (app/frontend), driven by the browser's animation frames. The page (shell.html) sizes the canvas to the
// screen; the preferences live in local storage, the persistent data folder on IndexedDB; the asset folder
// holds the start archive and the start set when the scenes start, and the page fetches the other tile sets
// into it as the game asks for them (WebAssetSupply). The data folder is read and the canvas opened while the
// page is still fetching and writing the start files, so that a start waits for the slower of the two only.
//
// The page address may carry ?mode=link|classic (open that board at its saved level instead of the main menu)
// and ?seed=N (reproducible draws), as the desktop's --mode and --seed do; for tests and screenshots.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "Browser.h"
#include "FrontEnd.h"
#include "GameStart.h"
#include "Probe.h"
#include "WebAssetSupply.h"
#include "WebFontBakeStore.h"
#include "WebLiveRegion.h"
#include "WebPreferences.h"
#include "WebServices.h"
#include "board/BoardController.h"
#include "game_data/GameData.h"
#include "game_data/GameTypes.h"
#include "game_data/Helper.h"
#include "game_data/MotionSetting.h"
#include "platform/Engine.h"
#include "platform/JsonText.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/services/LocalServices.h"
#include "platform/services/Services.h"

namespace {

constexpr const char* kDataDir = "/data";
constexpr const char* kAssetDir = "/assets";
constexpr double kFirstSetWaitSeconds = 8;

struct WebGame {
    tp::Services services;
    tp::WebPreferences preferences;
    tp::web::WebAssetSupply assetSupply{kAssetDir};
    tp::web::WebFontBakeStore fontBakes;
    std::unique_ptr<tp::Engine> engine;
    std::unique_ptr<tp::FrontEnd> frontEnd;
    std::optional<tp::GameEntry> entry;
    tp::FirstScreen first;
    double firstSetWaitUntil = -1;  // page time until which the first board waits for its tile set
    bool announcedReady = false;
    bool dataFolderKept = true;  // false: IndexedDB is missing or refused, the folder lives in memory
    bool askedForSavedSets = false;
    bool boardPlayable = false;
    bool canvasOpen = false;     // the canvas and its renderer are open; the scenes wait for the start files
    bool scenesStarted = false;  // the start files were written and the scenes started: frames run
    bool syncWanted = false;
    bool stopped = false;
    uint64_t frames = 0;
    uint64_t loopCalls = 0;         // calls of the main loop, frame run or not
    double lastFrameSeconds = 0;    // page time of the last frame run
    double lastPollSeconds = -1e9;  // page time the network and the reduced-motion wish were last read
    tp::web::WebLiveRegion liveRegion;
    bool loopPaused = false;        // no animation frames asked for until woken
    long wakeTimer = 0;             // the timer that wakes the loop when the next frame is due
    uint64_t pageWakes = 0;         // times the page woke the sleeping loop (a file arrived or failed)
};

WebGame* gGame = nullptr;

}  // namespace

extern "C" void tp_web_library_deps();  // library_tilepath.js

namespace {

void WakeLoop();
int WakeOnEvent(void*, SDL_Event*);
// clang-format off: the formatter would break the JavaScript inside EM_JS.
// A mark on the page's performance timeline (the web tests print the start's marks).
EM_JS(void, MarkTimeline, (const char* name), { if (performance.mark) performance.mark(UTF8ToString(name)); });
// clang-format on

// The scenes start once the canvas is open and the page has written the start files, whichever comes last.
void StartScenesOnceAssetsWritten(WebGame& game) {
    if (!game.canvasOpen || game.scenesStarted || game.stopped || !tp::web::AssetsWritten()) return;
    game.scenesStarted = true;
    tp::StartScenes(*game.engine, *game.frontEnd, "Start", "web");
    MarkTimeline("tilepath-scenes-started");
}

// Everything up to the open canvas: the data folder is read by now, the start files may still be coming.
void StartGame(WebGame& game) {
    std::string query = tp::web::Query();
    // A seed is digits only; anything else leaves the run unseeded.
    tp::SeedRandom(tp::Random::ParseSeed(tp::web::QueryValue(query, "seed")));
    tp::FirstScreen first;
    std::string mode = tp::web::QueryValue(query, "mode");
    if (mode == "link") first.mode = tp::GameMode::Link;
    if (mode == "classic") first.mode = tp::GameMode::Classic;
    // A level is digits only, like a seed.
    const std::optional<uint64_t> level = tp::Random::ParseSeed(tp::web::QueryValue(query, "level"));
    if (first.mode && level && *level >= 1 && *level <= 100000) first.level = static_cast<int32_t>(*level);
    game.first = first;
    game.assetSupply.Hold(first.mode.has_value());
    game.entry.emplace(first, true);

    // ?ads=nofill (loadfail, showfail, slow, offline) runs the local ad network in a failing mode.
    const std::string ads = tp::web::QueryValue(query, "ads");
    const std::optional<tp::LocalAdMode> adMode = tp::ParseLocalAdMode(ads);
    if (!ads.empty() && !adMode)
        tp::Log::Warning("web: unknown ads mode '" + ads + "'; the ads work normally");
    game.services = tp::MakeLocalServices(kDataDir, adMode.value_or(tp::LocalAdMode::Normal));
    tp::InstallWebServices(game.services);
    game.preferences.onWrite = [&game] { game.syncWanted = true; };

    game.engine = std::make_unique<tp::Engine>();
    tp::Engine& engine = *game.engine;
    engine.folders().persistentDataPath = kDataDir;
    engine.folders().persistentDataKept = game.dataFolderKept;
    engine.folders().assetPath = kAssetDir;
    engine.SetAssetSupply(&game.assetSupply);
    engine.application().isMobilePlatform = tp::web::TouchDevice();
    tp::ConnectEngine(engine, game.services, game.preferences, tp::web::Language());
    tp::MotionSetting::SetSystemPrefersReduced(tp::web::PrefersReducedMotion());

    game.frontEnd = std::make_unique<tp::FrontEnd>(engine, &game.services);
    // The notch and rounded corners: CSS pixels of inset scaled to the canvas's pixels.
    game.frontEnd->safeArea = [&game](int width, int height) {
        tp::web::Insets in = tp::web::SafeAreaInsets();
        int cssWidth = 1, cssHeight = 1;
        if (game.frontEnd && game.frontEnd->window())
            SDL_GetWindowSize(game.frontEnd->window(), &cssWidth, &cssHeight);
        float sx = static_cast<float>(width) / static_cast<float>(std::max(1, cssWidth));
        float sy = static_cast<float>(height) / static_cast<float>(std::max(1, cssHeight));
        float left = in.left * sx, right = in.right * sx, top = in.top * sy, bottom = in.bottom * sy;
        float w = std::max(1.0f, static_cast<float>(width) - left - right);
        float h = std::max(1.0f, static_cast<float>(height) - top - bottom);
        return tp::Rect{left, bottom, w, h};
    };
    tp::FrontEndOptions options;
    // The page's CSS gives the canvas the whole screen; SDL takes that size over these.
    options.windowWidth = 540;
    options.windowHeight = 960;
    // Sound needs a tap first anyway: the audio context is made for the first sound, not in the start.
    options.audioAtFirstSound = true;
    if (SDL_Init(0) != 0 || !game.frontEnd->Open(options)) {
        tp::Log::Error(std::string("web: cannot open the canvas: ") + SDL_GetError());
        game.stopped = true;
        return;
    }
    // Work a service posts and every event SDL receives wake the loop from its sleep.
    game.services.executor->SetWakeHook(WakeLoop);
    SDL_AddEventWatch(WakeOnEvent, nullptr);
    game.frontEnd->afterDraw = [&game] {
        if (game.announcedReady || game.engine->currentSceneName() != "Game") return;
        game.announcedReady = true;
        tp::web::PageReady();
    };
    tp::web::InstallAudioUnlock();

    MarkTimeline("tilepath-canvas-open");
    tp::render::FontAtlas::KeepBakesIn(&game.fontBakes);
    game.canvasOpen = true;
    StartScenesOnceAssetsWritten(game);
}

// A board asked for in the address (?mode=, ?level=) opens with its own tile set: while that set is being
// fetched, the game waits on the main menu, for a few seconds at most or until the fetch fails; then the
// board shows a set at hand.
bool FirstBoardSetArriving(WebGame& game, double now) {
    tp::GameData* data = tp::GameData::instance;
    if (!game.first.mode || !data || game.firstSetWaitUntil == 0) return false;
    tp::GameMode mode = *game.first.mode;
    int32_t level = game.first.level.value_or(mode == tp::GameMode::Classic ? data->currentPlayerData.lvC()
                                                                            : data->currentPlayerData.lv());
    std::optional<int32_t> set = data->TileSetOfLevel(mode, level);
    if (game.firstSetWaitUntil < 0) {
        game.firstSetWaitUntil = now + kFirstSetWaitSeconds;
        if (set) game.assetSupply.FetchNow(*set);
    }
    if (set && !game.assetSupply.TileSetAvailable(*set) && !game.assetSupply.FetchFailed(*set) &&
        now < game.firstSetWaitUntil)
        return true;
    game.firstSetWaitUntil = 0;
    return false;
}

// Animation frames come at the display's rate, and a frame that just missed the wait would otherwise wait one
// more: a few milliseconds early count as due.
constexpr double kEarly = 0.004;
// A wait longer than this stops the animation frames until a timer or an event wakes the loop; a shorter one
// (motion at the loop rate) skips animation frames, which costs the page nothing to draw.
constexpr double kPauseAfter = 0.05;

// Seconds from the last frame's start until the next frame is due (the idle rule; a save to write out is due
// at once).
double SecondsUntilDue(const WebGame& game) {
    return game.syncWanted ? 0 : game.frontEnd->SecondsUntilNextFrame();
}

void WakeLoop() {
    WebGame* game = gGame;
    if (!game || !game->loopPaused || game->stopped) return;
    game->loopPaused = false;
    if (game->wakeTimer) emscripten_clear_timeout(game->wakeTimer);
    game->wakeTimer = 0;
    emscripten_resume_main_loop();
}

// Any event SDL receives (a touch, a click, a key, a resize, the page shown again) wakes the loop at once.
int WakeOnEvent(void*, SDL_Event*) {
    WakeLoop();
    return 0;
}

// With a long wait ahead, no animation frames are asked for until the timer of the next due frame fires
// (or an event comes first): a still board costs the page no frames at all.
void SleepUntilDue(WebGame& game, double now) {
    double due = SecondsUntilDue(game);
    double left = game.lastFrameSeconds + due - now;
    // A pad's buttons are read from the browser at each animation frame: with one plugged in the frames go on
    // (most skipped by the idle rule, so nothing is drawn).
    if (due <= kPauseAfter || left <= kPauseAfter || game.loopPaused || game.frontEnd->gamepadCount() > 0)
        return;
    game.loopPaused = true;
    emscripten_pause_main_loop();
    // Woken a little early: the next animation frame then comes at about the due time.
    game.wakeTimer = emscripten_set_timeout([](void*) { gGame->wakeTimer = 0, WakeLoop(); },
                                            (left - 0.008) * 1000.0, nullptr);
}

void Frame() {
    WebGame& game = *gGame;
    if (game.stopped || !game.scenesStarted) return;  // waiting for the data folder or the start files, or closed
    ++game.loopCalls;
    // As the desktop loop waits for work: with nothing due (and no save to write out) the game runs only when
    // an event (a touch, a resize) is queued or the idle rule's wait is over, so a still board costs a phone
    // no battery.
    double now = emscripten_get_now() / 1000.0;
    SDL_PumpEvents();
    double due = SecondsUntilDue(game);
    if (due > 0 && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) &&
        now - game.lastFrameSeconds < due - kEarly) {
        SleepUntilDue(game, now);
        return;
    }
    game.lastFrameSeconds = now;
    if (!game.frontEnd->Frame()) {
        game.stopped = true;
        tp::web::SyncData();
        emscripten_cancel_main_loop();
        return;
    }
    ++game.frames;
    tp::Engine& engine = *game.engine;
    if (!FirstBoardSetArriving(game, now)) game.entry->AfterFrame(engine);
    if (tp::GameData* data = tp::GameData::instance) {
        if (!game.askedForSavedSets) {
            // The sets of the level reached in each mode, asked for while the player is still in the main
            // menu.
            game.askedForSavedSets = true;
            data->PrefetchTileSet(tp::GameMode::Link, data->currentPlayerData.lv());
            data->PrefetchTileSet(tp::GameMode::Classic, data->currentPlayerData.lvC());
        }
        // The first board of the visit is dealt and takes taps: background fetches held for it go out now.
        auto* board = dynamic_cast<tp::BoardController*>(tp::Helper::GetCurrentTileContainer());
        if (!game.boardPlayable && board && board->isActiveAndEnabled() && !board->tileArr.empty() &&
            data->currentGameState == tp::GameState::normal) {
            game.boardPlayable = true;
            game.assetSupply.Hold(false);
            tp::web::BoardPlayable();
        }
    }
    if (now - game.lastPollSeconds >= 0.5) {
        game.lastPollSeconds = now;
        if (tp::LocalNetworkReachability* network = tp::LocalNetwork(game.services))
            network->SetReachable(tp::web::Online());
        // The system's reduced-motion wish can change while the page is open.
        tp::MotionSetting::SetSystemPrefersReduced(tp::web::PrefersReducedMotion());
        game.liveRegion.Update(engine, now);
    }
    // A save wrote the record file and the preferences: the data folder goes to IndexedDB once per frame.
    if (game.syncWanted) {
        game.syncWanted = false;
        tp::web::SyncData();
    }
    SleepUntilDue(game, emscripten_get_now() / 1000.0);
}

}  // namespace

// The page: the data folder is ready (ok = 1) or lives in memory only (ok = 0); the game starts.
extern "C" EMSCRIPTEN_KEEPALIVE void tp_web_data_ready(int ok) {
    if (!gGame || gGame->engine) return;
    if (!ok) tp::Log::Warning("web: the data folder is not kept in IndexedDB; saves last for this visit");
    gGame->dataFolderKept = ok != 0;
    tp::Files::CreateDirectories(kDataDir);
    StartGame(*gGame);
}

// The page: the start files are in the asset folder (tp::web::AssetsWritten); the scenes start if the canvas is
// open.
extern "C" EMSCRIPTEN_KEEPALIVE void tp_web_assets_written() {
    if (gGame) StartScenesOnceAssetsWritten(*gGame);
}

// The page: a file the game waits for arrived in the asset folder, or its fetch failed (a tile set, the
// music); the loop wakes at once instead of within the longest wait.
extern "C" EMSCRIPTEN_KEEPALIVE void tp_web_wake() {
    if (gGame && gGame->loopPaused && !gGame->stopped) ++gGame->pageWakes;
    WakeLoop();
}

// The page was hidden (another tab, the phone's home screen) or is being left (a reload, a link, closed): the
// game is paused now, inside the page's event, so that it saves before the page can go (what the player spent
// stays spent); animation frames stop, so one frame runs at once, and the data folder is written out.
extern "C" EMSCRIPTEN_KEEPALIVE void tp_web_page_hidden() {
    if (gGame && !gGame->stopped && gGame->scenesStarted) {
        if (gGame->frontEnd) gGame->frontEnd->PauseNow();
        gGame->lastFrameSeconds = -1;  // run now, idle or not
        Frame();
    }
    tp::web::SyncData();
}

// The page is shown again: the game resumes as when its window gets the focus back (a phone's browser does
// not always send a focus event on coming back from the home screen).
extern "C" EMSCRIPTEN_KEEPALIVE void tp_web_page_shown() {
    if (!gGame || gGame->stopped || !gGame->frontEnd || !gGame->frontEnd->window()) return;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    e.window.windowID = SDL_GetWindowID(gGame->frontEnd->window());
    SDL_PushEvent(&e);
}

// For the end-to-end test: the game's texts, tiles (in CSS pixels of the canvas) and a joinable set, as JSON.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tp_web_describe() {
    static std::string text;
    if (!gGame || !gGame->scenesStarted || !gGame->frontEnd->window()) return "{}";
    tp::Vec2 scale = gGame->frontEnd->PixelsPerPoint();
    tp::Json j = tp::ParseJson(tp::DescribeGame(*gGame->engine, scale.x, scale.y)).value_or(tp::Json::object());
    j["gameTime"] = gGame->engine->time();
    j["appPaused"] = gGame->engine->applicationPaused();
    j["frames"] = gGame->engine->frameCount();
    // Frames run and drawn and why each ran, and how often the browser called the loop at all.
    j["frameCounts"] = tp::ParseJson(gGame->frontEnd->FrameCountsJson()).value_or(tp::Json::object());
    j["loopCalls"] = gGame->loopCalls;
    j["loopPaused"] = gGame->loopPaused;
    j["pageWakes"] = gGame->pageWakes;
    j["fontBake"] = gGame->fontBakes.Outcome();
    if (tp::GameData* data = tp::GameData::instance) {
        j["level"] = data->currentLvIndex;
        j["tileSet"] = data->currentSet + 1;
    }
    text = j.dump();
    return text.c_str();
}

int main(int, char**) {
    MarkTimeline("tilepath-main");
    tp_web_library_deps();
    gGame = new WebGame();  // lives as long as the page
    tp::web::MountData(kDataDir);
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
