// The front end: window and renderer, input mapping, app lifecycle, audio and the engine's frame, in one
// place shared by the desktop main loop and the web main loop. Frame() runs one frame.
// SecondsUntilNextFrame() is the one idle rule (IdleRule.h): the desktop loop blocks in WaitForWork() until
// then or input, the web loop skips animation frames.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Gamepads.h"
#include "IdleRule.h"
#include "audio/AudioOutput.h"
#include "render/Renderer.h"

namespace tp {

class Engine;
struct Services;

struct FrontEndOptions {
    std::string title = "Tilepath";
    int windowWidth = 540;  // in window points; high-DPI screens get more pixels
    int windowHeight = 960;
    bool vsync = true;
    bool audio = true;
    // What draws the frames: SDL's renderer (OpenGL, WebGL in a browser), or the game's own rasteriser on
    // the CPU (CpuDevice.h: no GL driver, none of its memory; the desktop's default).
    enum class Drawing { Sdl, Cpu };
    Drawing drawing = Drawing::Sdl;
    // The idle rule's longest wait (IdleRule.h): a loop that polls nothing in its frames waits for as long as
    // nothing is due.
    double longestWaitSeconds = IdleRule::kMaxWaitSeconds;
    // The audio device is opened by the first sound rather than by Open: a browser's page then makes its audio
    // context when there is something to hear (after a tap, as a browser wants), not in its start.
    bool audioAtFirstSound = false;
};

class FrontEnd {
public:
    FrontEnd(Engine& engine, Services* services);
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // Opens the window, renderer and audio and hooks drawing into the engine. False (logged) when there is no
    // display.
    bool Open(const FrontEndOptions& options);
    // The text font, its glyph atlases made at the first frame drawn: only drawing needs them, and so the first
    // frame's game time (from which a board activated in it counts down to its deal) starts before they are
    // made, not after. A font that cannot be loaded is a warning then, and texts are not drawn.
    void LoadFontForFirstDraw(std::string ttfBytes) { fontToLoad_ = std::move(ttfBytes); }

    // One frame: events, the engine's frame (drawing through the draw hook), audio, present. False once the
    // window has been closed (the engine has then been told to quit).
    bool Frame();
    // The idle rule (IdleRule.h) for this front end: seconds after the last frame began until the next frame
    // must run, 0 for the display's next frame. An ad card, a screenshot asked for or work posted by a
    // service want the next frame.
    double SecondsUntilNextFrame() const { return NextFrameWait().seconds; }
    IdleRule::Wait NextFrameWait() const;
    // Nothing is due at the display's next frame.
    bool Idle() const { return SecondsUntilNextFrame() > 0; }
    // Blocks until an event arrives or the next frame is due (the idle rule; while paused, only real-time
    // waits); with work in every frame, keeps the target frame rate.
    void WaitForWork();
    bool running() const { return running_; }
    // The app goes to the background now (a web page hidden or being left): paused at once, as the window's
    // hide event would pause it at the next frame, so that the game saves before the page can go.
    void PauseNow() { SetPaused(true); }
    // Gamepads plugged in (on the web their buttons are seen only when a frame reads the browser's pads).
    size_t gamepadCount() const { return gamepads_.count(); }

    // Every event, for the keys and gamepad buttons (Keys.h) and the clicks and touches that hide the focus
    // ring; while the ad card covers the game, keys go to its close button instead.
    std::function<void(const SDL_Event&)> onInput;
    // Called before each frame is drawn, so what follows a moving object (the focus ring) is in the frame.
    std::function<void()> beforeDraw;
    // Seconds after the last frame began until input held still wants a frame (a gamepad stick's repeat);
    // negative for none. The idle rule wakes the loop for it.
    std::function<double()> inputDue;
    // Called after each frame is drawn, before present, with the frame's drawing time (tools and tests).
    std::function<void()> afterDraw;
    // The safe area in pixels (origin bottom left) of a target `width` x `height` pixels. Unset on the
    // desktop, where the whole window is safe; the web front end sets it from the phone's notch insets.
    std::function<Rect(int width, int height)> safeArea;

    // Saves the next drawn frame as a PNG (the end-to-end tests and screenshots); the callback gets success.
    void RequestScreenshot(std::string path, std::function<void(bool)> done = {});

    // Timing of the last frame, in seconds: the engine's frame without drawing, and drawing alone.
    double lastUpdateSeconds() const { return lastUpdateSeconds_; }
    double lastDrawSeconds() const { return lastDrawSeconds_; }
    uint64_t framesDrawn() const { return counts_.drawn; }
    // Frames run since the window opened, how many of them drew (and presented), and what each ran for:
    // an event (input, the window, work posted by a service) or the idle rule's reason. The measuring
    // script and the web page read them.
    struct FrameCounts {
        uint64_t run = 0, drawn = 0, byEvent = 0;
        uint64_t byReason[IdleRule::kReasons] = {};
        double redrawn = 0;  // pixels drawn again, in windows (a whole frame adds 1)
    };
    const FrameCounts& frameCounts() const { return counts_; }
    // The counts as a JSON object: {"run": .., "drawn": .., "event": .., "<reason>": .., ..., "redrawn": ..}.
    std::string FrameCountsJson() const;
    // Whether the last frame drew (an unchanged picture is not drawn again).
    bool lastFrameDrawn() const { return drewThisFrame_; }
    render::Renderer* renderer() const { return renderer_.get(); }
    // Pixels per window point on each axis (more than one on high-DPI screens).
    Vec2 PixelsPerPoint() const;
    SDL_Window* window() const { return window_; }
    // The rewarded ad's card covers the game: only its close button takes taps and keys.
    bool AdCardShowing() const;

private:
    void HandleEvent(const SDL_Event& e);
    void UpdateScreenInfo();
    void SetPaused(bool paused);
    bool Pointer(float windowX, float windowY, Vec2& screen) const;
    void Release(Vec2 screen);
    void Draw();
    void SaveScreenshot();
    void PassInput(const SDL_Event& e);

    Engine& engine_;
    Services* services_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;  // with SDL's renderer only
    std::unique_ptr<render::Renderer> renderer_;
    audio::AudioOutput audio_;
    Gamepads gamepads_;
    bool running_ = false;
    bool paused_ = false;
    double longestWait_ = IdleRule::kMaxWaitSeconds;
    bool minimized_ = false;
    bool screenSaverOff_ = false;
    bool pointerHeld_ = false;
    uint64_t lastCounter_ = 0;
    double lastUpdateSeconds_ = 0, lastDrawSeconds_ = 0;
    uint64_t drawStart_ = 0;
    FrameCounts counts_;
    uint64_t lastFingerprint_ = 0;
    bool redraw_ = true;  // the window needs a fresh picture whatever the scene (exposed, resized)
    bool drewThisFrame_ = false;
    std::string screenshotPath_;
    std::function<void(bool)> screenshotDone_;
    std::optional<std::string> fontToLoad_;
};

}  // namespace tp
