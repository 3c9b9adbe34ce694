#include "FrontEnd.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "IdleRule.h"
#include "KeyActions.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/services/LocalServices.h"
#include "platform/services/Services.h"
#include "render/CpuDevice.h"
#include "render/Screenshot.h"
#include "render/SdlDevice.h"

namespace tp {

namespace {
double Seconds(uint64_t from, uint64_t to) {
    return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// A timed wait is in whole milliseconds (an int); one this long is woken from and begun again.
constexpr double kLongestTimedWaitSeconds = 3600;

}  // namespace

FrontEnd::FrontEnd(Engine& engine, Services* services) : engine_(engine), services_(services) {}

FrontEnd::~FrontEnd() {
    if (services_ && services_->executor) services_->executor->SetWakeHook({});
    engine_.SetDrawHook(nullptr);
    renderer_.reset();  // its textures are the SDL renderer's, its X drawing context the window's display's
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (screenSaverOff_) SDL_EnableScreenSaver();
}

bool FrontEnd::Open(const FrontEndOptions& options) {
    // Touches arrive as touches only; SDL's synthesised mouse clicks would tap twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    longestWait_ = options.longestWaitSeconds;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("front end: no video: ") + SDL_GetError());
        return false;
    }
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.windowWidth, options.windowHeight,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!window_) {
        Log::Error(std::string("front end: no window: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 180, 320);
    int pixelWidth = options.windowWidth, pixelHeight = options.windowHeight;
    SDL_GetWindowSizeInPixels(window_, &pixelWidth, &pixelHeight);
#ifndef __EMSCRIPTEN__
    // A browser draws with WebGL: the own rasteriser stays out of the page's code.
    if (options.drawing == FrontEndOptions::Drawing::Cpu) {
        renderer_ = std::make_unique<render::Renderer>(std::make_unique<render::CpuDevice>(window_));
    } else
#endif
    {
        render::LimitSoftwareRasteriserThreads(pixelWidth, pixelHeight);
        Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, flags);
        if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!sdlRenderer_) {
            Log::Error(std::string("front end: no renderer: ") + SDL_GetError());
            return false;
        }
        renderer_ = std::make_unique<render::Renderer>(std::make_unique<render::SdlDevice>(sdlRenderer_, window_));
    }
    Log::Info("front end: renderer " + renderer_->device().Name());
    if (renderer_->RedrawInPlaceWherePossible()) Log::Info("front end: changed regions are redrawn in place");
#ifdef __EMSCRIPTEN__
    // A browser starts sound only after a tap: a device closed in a silence might not sound again.
    audio_.SetCloseWhenSilent(false);
#endif
    if (options.audio && options.audioAtFirstSound)
        audio_.OpenAtFirstSound();
    else if (options.audio)
        audio_.Open();
    gamepads_.Open();
    engine_.SetDrawHook([this] { Draw(); });
    // Work a service posts from its own thread (the ad network) wakes the loop from its idle wait.
    if (services_ && services_->executor) {
        const Uint32 wakeEvent = SDL_RegisterEvents(1);
        if (wakeEvent != static_cast<Uint32>(-1))
            services_->executor->SetWakeHook([wakeEvent] {
                SDL_Event e{};
                e.type = wakeEvent;
                SDL_PushEvent(&e);
            });
    }
    UpdateScreenInfo();
    lastCounter_ = SDL_GetPerformanceCounter();
    running_ = true;
    return true;
}

void FrontEnd::UpdateScreenInfo() {
    int w = 1, h = 1;
    renderer_->device().OutputSize(w, h);
    ScreenInfo& screen = engine_.screen();
    screen.width = std::max(1, w);
    screen.height = std::max(1, h);
    // A desktop window has no notch or rounded corners: the whole window is safe unless the front end says
    // else.
    screen.safeArea = safeArea
                          ? safeArea(screen.width, screen.height)
                          : Rect{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        screen.refreshRate = mode.refresh_rate;
    else
        screen.refreshRate = 60;
}

Vec2 FrontEnd::PixelsPerPoint() const {
    int ww = 1, wh = 1;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    const ScreenInfo& s = engine_.screen();
    return {static_cast<float>(s.width) / static_cast<float>(std::max(1, ww)),
            static_cast<float>(s.height) / static_cast<float>(std::max(1, wh))};
}

bool FrontEnd::Pointer(float windowX, float windowY, Vec2& screen) const {
    Vec2 scale = PixelsPerPoint();
    // SDL counts from the top left in window points; the engine from the bottom left in pixels.
    screen = {windowX * scale.x, static_cast<float>(engine_.screen().height) - windowY * scale.y};
    return true;
}

bool FrontEnd::AdCardShowing() const {
    LocalRewardedAds* ads = services_ ? LocalAds(*services_) : nullptr;
    return ads && ads->Card().showing;
}

void FrontEnd::Release(Vec2 screen) {
    if (LocalRewardedAds* ads = services_ ? LocalAds(*services_) : nullptr; ads && ads->Card().showing) {
        // The ad card covers the game: only its close button takes taps.
        const ScreenInfo& s = engine_.screen();
        render::AdCardLayout layout =
            render::LayoutAdCard(static_cast<float>(s.width), static_cast<float>(s.height));
        SDL_FPoint p{screen.x, static_cast<float>(s.height) - screen.y};
        const SDL_FRect& b = layout.closeButton;
        if (p.x >= b.x && p.x <= b.x + b.w && p.y >= b.y && p.y <= b.y + b.h) ads->Close();
        return;
    }
    engine_.input().QueueRelease(screen);
}

void FrontEnd::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    engine_.SetApplicationPaused(paused);
    audio_.SetPaused(paused);
}

void FrontEnd::HandleEvent(const SDL_Event& e) {
    Vec2 screen;
    switch (e.type) {
        case SDL_QUIT:
            running_ = false;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    running_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimized_ = true;
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    minimized_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    minimized_ = false;
                    SetPaused(false);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    UpdateScreenInfo();
                    redraw_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    redraw_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            redraw_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            Pointer(static_cast<float>(e.button.x), static_cast<float>(e.button.y), screen);
            pointerHeld_ = true;
            if (!AdCardShowing()) engine_.input().QueuePress(screen);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            Pointer(static_cast<float>(e.button.x), static_cast<float>(e.button.y), screen);
            pointerHeld_ = false;
            Release(screen);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !pointerHeld_) break;
            Pointer(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), screen);
            engine_.input().QueueMove(screen);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            int ww = 1, wh = 1;
            SDL_GetWindowSize(window_, &ww, &wh);
            Pointer(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh), screen);
            if (e.type == SDL_FINGERUP)
                Release(screen);
            else if (!AdCardShowing())
                engine_.input().QueuePress(screen);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
            gamepads_.Handle(e);
            break;
        default:
            break;
    }
    PassInput(e);
}

void FrontEnd::PassInput(const SDL_Event& e) {
    const KeyAction action = KeyActionFor(e);
    // A stick's moves are read from its axes over time (StickSteps.h); they go on even under the ad card, so
    // that a stick let go there is known as let go (the keys hold back what it would move meanwhile).
    const bool stick = e.type == SDL_CONTROLLERAXISMOTION || e.type == SDL_CONTROLLERDEVICEREMOVED;
    if (action == KeyAction::None && !stick) return;
    if (action != KeyAction::Pointer && !stick && AdCardShowing()) {
        // The ad card covers the game: a key stands for its close button, which closes only once it shows.
        if (action == KeyAction::Press || action == KeyAction::Back) LocalAds(*services_)->Close();
        return;
    }
    if (onInput) engine_.Guard("key", [&] { onInput(e); });
}

IdleRule::Wait FrontEnd::NextFrameWait() const {
    bool busy = AdCardShowing() || !screenshotPath_.empty() ||
                (services_ && services_->executor && services_->executor->PendingCount() > 0);
    IdleRule::Wait wait = IdleRule::NextFrame(engine_, busy, longestWait_);
    if (const double due = inputDue ? inputDue() : -1; due >= 0 && due < wait.seconds)
        wait = {due, IdleRule::Reason::Input};
    // The audio device closes in a frame once it has been silent long enough (or notices the silence).
    if (const double due = audio_.SecondsUntilSilenceCheck(engine_.realtimeSinceStartup());
        due >= 0 && due < wait.seconds)
        wait = {due, IdleRule::Reason::Busy};
    return wait;
}

std::string FrontEnd::FrameCountsJson() const {
    std::string json = "{\"run\": " + std::to_string(counts_.run) +
                       ", \"drawn\": " + std::to_string(counts_.drawn) +
                       ", \"event\": " + std::to_string(counts_.byEvent);
    for (int i = 0; i < IdleRule::kReasons; ++i)
        json += std::string(", \"") + IdleRule::Name(static_cast<IdleRule::Reason>(i)) +
                "\": " + std::to_string(counts_.byReason[i]);
    return json + ", \"redrawn\": " + std::to_string(counts_.redrawn) + "}";
}

void FrontEnd::WaitForWork() {
    if (!running_) return;
    // While paused only waits on real time count (the engine's game time stands still), shown at the loop
    // rate at most.
    double due = 0;
    if (!paused_) {
        due = SecondsUntilNextFrame();
    } else {
        due = IdleRule::NextFrame(engine_, false, longestWait_).seconds;
        // The audio device, paused with the app, still closes once silent.
        if (const double audio = audio_.SecondsUntilSilenceCheck(engine_.realtimeSinceStartup()); audio >= 0)
            due = std::min(due, audio);
        due = std::max(1.0 / IdleRule::kLoopFrameRate, due);
    }
    double spent = Seconds(lastCounter_, SDL_GetPerformanceCounter());
    if (due > 0) {
        // Work posted from other threads (the ad network) pushes an event that ends the wait.
        double left = due - spent;
        if (std::isinf(left))
            SDL_WaitEvent(nullptr);
        else if (left > 0)
            SDL_WaitEventTimeout(
                nullptr, static_cast<int>(std::ceil(std::min(left, kLongestTimedWaitSeconds) * 1000.0)));
        return;
    }
    // A frame rate below the display's (the game's target) is kept by sleeping; with vsync present() waits.
    int target = engine_.application().targetFrameRate;
    int refresh = engine_.screen().refreshRate > 0 ? engine_.screen().refreshRate : 60;
    double budget = 1.0 / static_cast<double>(target > 0 ? std::min(target, refresh) : refresh);
    if (spent < budget - 0.001) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
}

bool FrontEnd::Frame() {
    if (!window_) return false;
    SDL_PumpEvents();
    // The wait the loop kept since the last frame: the scene has not changed since.
    const IdleRule::Wait waited = NextFrameWait();
    ++counts_.run;
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
        ++counts_.byEvent;
    else
        ++counts_.byReason[static_cast<int>(waited.reason)];
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    if (!running_) {
        engine_.Quit();
        return false;
    }
    bool neverSleep = engine_.application().neverSleep;
    if (neverSleep != screenSaverOff_) {
        if (neverSleep)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
        screenSaverOff_ = neverSleep;
    }
    uint64_t now = SDL_GetPerformanceCounter();
    double dt = Seconds(lastCounter_, now);
    lastCounter_ = now;
    drawStart_ = 0;
    drewThisFrame_ = false;
    // Nothing was due during a wait the idle rule chose: game time may move on by all of it, so the work
    // that ended the wait runs now however long it was (a stall beyond it is still cut).
    engine_.Frame(static_cast<float>(dt), static_cast<float>(paused_ ? 0 : waited.seconds));
    uint64_t end = SDL_GetPerformanceCounter();
    if (drawStart_) {
        lastUpdateSeconds_ = Seconds(now, drawStart_);
        lastDrawSeconds_ = Seconds(drawStart_, end);
    } else {
        lastUpdateSeconds_ = Seconds(now, end);
        lastDrawSeconds_ = 0;
    }
    audio_.Update(engine_);
    if (drewThisFrame_) renderer_->Present();
    return true;
}

void FrontEnd::Draw() {
    drawStart_ = SDL_GetPerformanceCounter();
    if (fontToLoad_) {
        if (!renderer_->LoadFont(std::move(*fontToLoad_)))
            Log::Warning("front end: the font cannot be loaded; texts are not drawn");
        fontToLoad_.reset();
    }
    if (beforeDraw) beforeDraw();
    LocalRewardedAds* ads = services_ ? LocalAds(*services_) : nullptr;
    AdCardState card = ads ? ads->Card() : AdCardState{};
    // An unchanged scene keeps the picture already on screen: an idle board costs no drawing.
    uint64_t fingerprint = renderer_->Fingerprint(engine_);
    if (!redraw_ && fingerprint == lastFingerprint_ && !card.showing && screenshotPath_.empty()) return;
    if (redraw_) renderer_->Invalidate();
    redraw_ = false;
    lastFingerprint_ = fingerprint;
    renderer_->Draw(engine_, &card);
    // Every change hidden (under a panel's body): the picture on screen is already right. A screenshot's
    // frame is presented all the same.
    drewThisFrame_ = renderer_->stats().redrawn > 0 || !screenshotPath_.empty();
    counts_.drawn += drewThisFrame_;
    counts_.redrawn += renderer_->stats().redrawn;
    if (!screenshotPath_.empty()) SaveScreenshot();
    if (afterDraw) afterDraw();
}

void FrontEnd::RequestScreenshot(std::string path, std::function<void(bool)> done) {
    screenshotPath_ = std::move(path);
    screenshotDone_ = std::move(done);
}

void FrontEnd::SaveScreenshot() {
    bool ok = render::SaveScreenshot(renderer_->device(), screenshotPath_);
    if (!ok) Log::Warning("front end: screenshot to " + screenshotPath_ + " failed");
    screenshotPath_.clear();
    if (auto done = std::exchange(screenshotDone_, {})) done(ok);
}

}  // namespace tp
