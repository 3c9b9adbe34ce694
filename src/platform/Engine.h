// The engine: the current scene's objects, the clocks, the frame loop and the services a game reaches.
// One frame runs, in this order (tests rely on it):
//   1. read input (main-thread work posted by services, then one queued pointer event; button clicks)
//   2. Start of components that have not started
//   3. Update of every enabled component on an active object
//   4. deferred calls by name that are due
//   5. routines and delayed actions
//   6. tweens
//   7. end-of-frame destruction, then a requested scene change
//   8. drawing (the front end's hook)
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Routine.h"
#include "platform/RoutineScheduler.h"
#include "platform/Screen.h"
#include "platform/audio/AudioEvents.h"
#include "platform/storage/Files.h"

namespace tp {

class AssetSupply;
class Camera;
class Preferences;
class TweenManager;
struct Services;

using Template = std::function<GameObject*(GameObject* parent)>;
using SceneBuilder = std::function<void(Engine&)>;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine the game's static accessors reach (the most recently constructed one that is alive).
    static Engine* Current();

    // ---- Objects and scenes
    // A new object under `parent`, or a scene root. Its components wake when the outermost build ends.
    GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
    // Builds an object tree from a template under `parent`; the tree's components wake together afterwards.
    GameObject* Instantiate(const Template& tmpl, GameObject* parent = nullptr);
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void RegisterScene(const std::string& name, SceneBuilder builder);
    // Replaces the current scene at the end of this frame (at once when no frame is running).
    void LoadScene(const std::string& name);
    const std::string& currentSceneName() const { return sceneName_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // First object anywhere with this name, or at this slash-separated path from a root.
    GameObject* FindObject(std::string_view nameOrPath) const;
    // Build scope: while open, new components queue their Awake.
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();

    // ---- Time
    double time() const { return gameTime_; }       // game seconds
    float deltaTime() const { return deltaTime_; }  // game seconds of this frame (clamped, 0 while paused)
    double realtimeSinceStartup() const { return realTime_; }
    uint64_t frameCount() const { return frameCount_; }
    static constexpr float kMaxDeltaTime = 1.0f / 3.0f;
    // The longest first step of a tween made during a frame: a frame of a 60 Hz display.
    static constexpr float kFirstTweenStep = 1.0f / 60.0f;
    // A deferred call or a timed wait due within this of the clock counts as due (float steps add up
    // unevenly).
    static constexpr double kTimeEpsilon = 1e-6;

    // ---- The frame
    // Runs one frame `realDeltaSeconds` after the last. Game time moves on by as much, cut to
    // `maxGameDeltaSeconds` (a stall, a debugger, a machine waking from sleep does not leap the game ahead);
    // a front end that slept on purpose until the next due work passes the length of that sleep, so game time
    // reaches the work however far away it was.
    void Frame(float realDeltaSeconds, float maxGameDeltaSeconds = kMaxDeltaTime);
    bool inFrame() const { return inFrame_; }
    // App lifecycle from the front end: background (true) and back (false); quitting.
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return appPaused_; }
    void Quit();

    // ---- Deferred calls and routines (used through Component)
    void QueueInvoke(Component* target, const std::string& name, float delay);
    RoutineHandle StartRoutine(Component* host, Routine routine);
    size_t runningRoutineCount() const;

    // ---- Facilities
    Input& input() { return input_; }
    TweenManager& tweens() { return *tweens_; }
    AudioEvents& audio() { return audio_; }
    ScreenInfo& screen() { return screen_; }
    ApplicationSettings& application() { return application_; }
    Camera* mainCamera() const;
    void SetMainCamera(Camera* camera);
    std::vector<std::string>& sortingLayers() { return sortingLayers_; }
    int SortingLayerIndex(const std::string& name) const;

    Folders& folders() { return folders_; }
    Preferences* preferences() const { return preferences_; }
    void SetPreferences(Preferences* preferences) { preferences_ = preferences; }
    Services* services() const { return services_; }
    void SetServices(Services* services) { services_ = services; }
    // Where tile sets come from when they are fetched on demand (the web game); nullptr: all are at hand.
    AssetSupply* assetSupply() const { return assetSupply_; }
    void SetAssetSupply(AssetSupply* supply) { assetSupply_ = supply; }

    // Receives every error caught in game code (routines, callbacks, Update); the crash reporter hooks in
    // here.
    void SetErrorReporter(std::function<void(const std::string&)> reporter) {
        errorReporter_ = std::move(reporter);
    }
    void ReportError(const std::string& where, const std::string& what);
    // Work to run at the start of every frame on the main thread (the services' main-thread executor).
    void SetMainThreadPump(std::function<void()> pump) { mainThreadPump_ = std::move(pump); }
    // Called at the end of every frame (the front end draws here).
    void SetDrawHook(std::function<void()> hook) { drawHook_ = std::move(hook); }

    // When the engine next has work that changes something without input, in real seconds from the start of
    // the last frame. The front ends sleep until then or until input (the idle rule in app/frontend).
    struct NextWork {
        static constexpr double kNever = std::numeric_limits<double>::infinity();
        // The earliest work other than tweens that loop forever. 0: the next frame has work (input or a scene
        // queued, components to start, a playing tween that ends, a routine waiting for the next frame or a
        // condition, an invoke due). Else the earliest timed routine step, delayed action or invoke; kNever
        // when nothing waits on time. While the app is paused game time stands still, so only waits on real
        // time count then.
        double seconds = kNever;
        // Motion that only decorates plays (tweens that loop forever or are marked decorative: a breathing
        // button, a pulsing star, the hint button's pulse; a component that asked for a decorative frame):
        // a front end may show it at a lower frame rate than the display's.
        bool decorativeMotion = false;
        // The most frames a second that motion needs (SetDecorativeRate; infinity: the front end's own rate
        // for decorative motion).
        double decorativeRate = 0;
        // What `seconds` waits for (why a front end woke, in its frame counts).
        enum class Cause { Nothing, Input, Tween, Routine, Invoke };
        Cause cause = Cause::Nothing;
    };
    NextWork NextDue() const;
    // Something changes in the very next frame without input.
    bool IsAnimating() const {
        NextWork next = NextDue();
        return next.seconds <= 0 || next.decorativeMotion;
    }

    // A component that moves something from its Update rather than through a tween (a selected tile's
    // breathing glow) calls this in every frame that it does: the next frame is then due as for a tween that
    // loops forever, at most `framesPerSecond` (as Tween::SetDecorativeRate; by default the front end's own
    // rate for decorative motion).
    void RequestDecorativeFrame(double framesPerSecond = NextWork::kNever) {
        decorativeFrameRate_ =
            decorativeFrameWanted_ ? std::max(decorativeFrameRate_, framesPerSecond) : framesPerSecond;
        decorativeFrameWanted_ = true;
    }

    // Runs `fn`, catching and reporting any exception under `where`.
    template <class Fn>
    void Guard(const char* where, Fn&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            ReportError(where, e.what());
        } catch (...) {
            ReportError(where, "unknown exception");
        }
    }

private:
    friend class GameObject;
    friend class Component;
    void ComponentAdded(Component* component);
    void Awaken(Component* component);
    void CollectComponents(GameObject* object, std::vector<Component*>& out, bool activeOnly);
    // The end of a component, after its OnDisable: its routines stop, OnDestroy runs (if it woke), and from
    // then on it counts as destroyed.
    void Retire(const Ref<Component>& component);
    void StopRoutinesOf(const Component* host) { routines_.StopHostedBy(host); }
    void RunStarts();
    void RunUpdates();
    void RunInvokes();
    void FlushDestroyed();
    void DestroyNow(GameObject* object);
    void SwitchScene(const std::string& name);
    void ForEachComponent(const std::function<void(Component*)>& fn);

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::map<std::string, SceneBuilder> scenes_;
    std::string sceneName_;
    std::string pendingScene_;
    int buildDepth_ = 0;
    std::vector<Ref<Component>> pendingAwake_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;

    struct InvokeEntry {
        Ref<Component> target;
        std::string name;
        double due;
        uint64_t queuedFrame;
        bool queuedInInvokePass;
    };
    std::vector<InvokeEntry> invokes_;
    bool inInvokePass_ = false;
    RoutineScheduler routines_{*this};

    double gameTime_ = 0;
    double realTime_ = 0;
    float deltaTime_ = 0;
    uint64_t frameCount_ = 0;
    bool inFrame_ = false;
    bool decorativeFrameWanted_ = false;
    double decorativeFrameRate_ = 0;  // the most frames a second asked for with them
    bool appPaused_ = false;

    Input input_;
    std::unique_ptr<TweenManager> tweens_;
    TweenManager* previousTweens_ = nullptr;
    AudioEvents audio_;
    ScreenInfo screen_;
    ApplicationSettings application_;
    Ref<Camera> mainCamera_;
    std::vector<std::string> sortingLayers_{"Default"};
    Folders folders_;
    Preferences* preferences_ = nullptr;
    Services* services_ = nullptr;
    AssetSupply* assetSupply_ = nullptr;
    std::function<void(const std::string&)> errorReporter_;
    std::function<void()> mainThreadPump_;
    std::function<void()> drawHook_;
    Engine* previousCurrent_ = nullptr;
};

}  // namespace tp
