/*
 * Wires an engine to recording services, in-memory preferences and a data folder, then drives it
 * frame by frame. The constructor installs callbacks that capture `this`; through them sounds,
 * errors and log lines flow into member lists as the game runs. Taps are only queued, so a frame
 * must be stepped before the game can react. The destructor removes the log sink first, because
 * that sink uses members about to be destroyed.
 */
#include "testing/Headless.h"

#include <cmath>
#include <filesystem>
#include <random>

#include "platform/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/storage/Files.h"
#include "testing/RecordingServices.h"

namespace tp {

namespace {
// create_directory returns true only for a folder it has just made, so a name already taken moves
// on to the next attempt.
std::string MakeTempFolder() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto dir = base / ("tilepath-test-" + std::to_string(rd()) + std::to_string(attempt));
        std::error_code ec;
        if (std::filesystem::create_directory(dir, ec)) return dir.string();
    }
    return (base / "tilepath-test").string();
}
}  // namespace

Headless::Headless(HeadlessOptions options)
    : options_(std::move(options)),
      recorder_(std::make_shared<ServiceRecorder>()),
      services_(MakeRecordingServices(recorder_)) {
    Random::Seed(options_.seed);
    if (options_.dataDir.empty()) {
        dataDir_ = MakeTempFolder();
        ownsDataDir_ = true;
    } else {
        dataDir_ = options_.dataDir;
        Files::CreateDirectories(dataDir_);
    }
    engine_.folders().persistentDataPath = dataDir_;
    engine_.folders().assetPath = options_.assetPath;
    engine_.SetPreferences(&preferences_);
    engine_.SetServices(&services_);
    ScreenInfo& screen = engine_.screen();
    screen.width = options_.screenWidth;
    screen.height = options_.screenHeight;
    screen.safeArea = options_.safeArea.value_or(
        Rect{0, 0, static_cast<float>(options_.screenWidth), static_cast<float>(options_.screenHeight)});
    engine_.SetMainThreadPump([this] { services_.executor->RunPending(); });
    // An engine error lands both in crashReports_ and in the recorder, as a crashReporter call.
    // Errors the executor hands to its own handler reach the recorder only.
    engine_.SetErrorReporter([this](const std::string& what) {
        crashReports_.push_back(what);
        if (services_.crashReporter) services_.crashReporter->ReportError(what);
    });
    engine_.audio().SetListener([this](const AudioEvent& e) {
        if (e.kind == AudioEvent::Kind::OneShot) sounds_.push_back({e.clipName, e.volume, e.time});
    });
    Log::SetSink([this](LogLevel level, std::string_view text) {
        std::lock_guard lock(logMutex_);
        logs_.push_back({level, std::string(text)});
    });
}

Headless::~Headless() {
    Log::SetSink(nullptr);
    Files::SetWriteFaultHook(nullptr);
    if (ownsDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

std::vector<LogRecord> Headless::logs() const {
    std::lock_guard lock(logMutex_);
    return logs_;
}

void Headless::LoadScene(const std::string& name) {
    engine_.LoadScene(name);
}

void Headless::StepFrame(float dt, float maxGameDt) {
    engine_.Frame(dt, maxGameDt);
}

// The small margin absorbs float rounding: 0.3f / 0.1f comes to about 3.00000007, which ceil alone
// would turn into 4 frames, while subtracting 1e-4 first gives 3. A zero or negative `dt` steps
// nothing.
void Headless::Step(float seconds, float dt) {
    if (dt <= 0) return;
    // Count frames so that float drift never adds or drops one.
    long frames = std::lround(std::ceil(static_cast<double>(seconds) / dt - 1e-4));
    for (long i = 0; i < frames; ++i) engine_.Frame(dt);
}

// Tests the condition before each frame and once more after the last, so one that already holds
// costs no frame and one met by the final frame still counts.
bool Headless::StepUntil(const std::function<bool()>& condition, float maxSeconds, float dt) {
    long frames = std::lround(std::ceil(static_cast<double>(maxSeconds) / dt - 1e-4));
    for (long i = 0; i < frames; ++i) {
        if (condition()) return true;
        engine_.Frame(dt);
    }
    return condition();
}

void Headless::TapScreen(Vec2 pixel) {
    engine_.input().QueuePress(pixel);
    engine_.input().QueueRelease(pixel);
}

// With no main camera, the world x and y are taken as pixels.
void Headless::TapWorld(Vec3 world) {
    Camera* camera = engine_.mainCamera();
    Vec3 screen = camera ? camera->WorldToScreenPoint(world) : world;
    TapScreen({screen.x, screen.y});
}

namespace {
// An inactive object hides its whole subtree, whereas a disabled Text drops just its own string
// and its children are still visited.
void CollectTexts(const GameObject* o, std::vector<std::string>& out) {
    if (!o->activeSelf()) return;
    if (auto* t = o->GetComponent<Text>(); t && t->enabled()) out.push_back(t->text);
    for (auto& c : o->children()) CollectTexts(c.get(), out);
}
}  // namespace

std::vector<std::string> Headless::Texts() const {
    std::vector<std::string> out;
    for (auto& root : engine_.roots()) CollectTexts(root.get(), out);
    return out;
}

Text* Headless::FindText(const std::string& path) const {
    GameObject* o = engine_.FindObject(path);
    return o ? o->GetComponent<Text>() : nullptr;
}

bool Headless::IsActive(const std::string& path) const {
    GameObject* o = engine_.FindObject(path);
    return o && o->activeInHierarchy();
}

std::vector<std::string> Headless::SoundNames() const {
    std::vector<std::string> out;
    for (auto& s : sounds_) out.push_back(s.name);
    return out;
}

std::vector<std::string> Headless::Vibrations() const {
    return Recording<RecordingVibration>(services_.vibration).Vibrations();
}

ServiceRecorder& Headless::calls() const {
    return *recorder_;
}

std::optional<std::string> Headless::ReadDataFile(const std::string& relativePath) const {
    return Files::ReadAll(dataDir_ + "/" + relativePath);
}

}  // namespace tp
