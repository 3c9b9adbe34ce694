// The headless harness: one game instance with recording services, an in-memory preferences store and a fresh
// temporary data folder, stepped on an injected clock. Tests, benchmarks and tools drive the game through it:
// build a scene, step frames, tap screen or world points, and read back what the game did.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/audio/AudioEvents.h"
#include "platform/services/Services.h"
#include "platform/storage/Preferences.h"

namespace tp {

class Text;
class ServiceRecorder;

struct HeadlessOptions {
    uint64_t seed = 1;
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::optional<Rect> safeArea;  // the whole screen when absent
    std::string assetPath;         // the read-only asset folder (built archives)
    std::string dataDir;           // empty: a fresh temporary folder, removed afterwards
};

struct SoundRecord {
    std::string name;
    float volume;
    double time;
};

struct LogRecord {
    LogLevel level;
    std::string text;
};

class Headless {
public:
    explicit Headless(HeadlessOptions options = {});
    ~Headless();
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    Engine& engine() { return engine_; }
    Services& services() { return services_; }
    MemoryPreferences& preferences() { return preferences_; }
    const std::string& dataDir() const { return dataDir_; }

    // ---- Driving
    void LoadScene(const std::string& name);
    // One frame `dt` after the last; `maxGameDt` as Engine::Frame takes it (a front end that slept on
    // purpose).
    void StepFrame(float dt = 1.0f / 60.0f, float maxGameDt = Engine::kMaxDeltaTime);
    // Steps frames of `dt` until `seconds` of frame time have passed (the last frame may end past it).
    void Step(float seconds, float dt = 1.0f / 60.0f);
    // Steps until `condition` holds, at most `maxSeconds`; true when it held.
    bool StepUntil(const std::function<bool()>& condition, float maxSeconds, float dt = 1.0f / 60.0f);
    // Press and release at a screen pixel (origin bottom left) or a world point; the next frame reads them.
    void TapScreen(Vec2 pixel);
    void TapWorld(Vec3 world);

    // ---- Reading back
    std::vector<std::string> Texts() const;         // every active text, in hierarchy order
    Text* FindText(const std::string& path) const;  // by object path (or name)
    bool IsActive(const std::string& path) const;   // active in the hierarchy
    const std::vector<SoundRecord>& sounds() const { return sounds_; }  // one-shot effects played
    std::vector<std::string> SoundNames() const;
    std::vector<std::string> Vibrations() const;
    std::vector<LogRecord> logs() const;  // every log line so far, from any thread
    const std::vector<std::string>& crashReports() const { return crashReports_; }
    ServiceRecorder& calls() const;
    std::optional<std::string> ReadDataFile(const std::string& relativePath) const;

private:
    HeadlessOptions options_;
    std::string dataDir_;
    bool ownsDataDir_ = false;
    std::shared_ptr<ServiceRecorder> recorder_;  // made before the services that record into it
    Services services_;
    MemoryPreferences preferences_;
    Engine engine_;
    std::vector<SoundRecord> sounds_;
    mutable std::mutex logMutex_;  // services log from threads of their own
    std::vector<LogRecord> logs_;
    std::vector<std::string> crashReports_;
};

}  // namespace tp
