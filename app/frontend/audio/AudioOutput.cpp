#include "audio/AudioOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/audio/AudioSource.h"

namespace tp::audio {

namespace {
void Collect(const GameObject* o, std::vector<const AudioSource*>& out) {
    for (auto& c : o->components())
        if (auto* s = dynamic_cast<const AudioSource*>(c.get()); s && !s->destroyed()) out.push_back(s);
    for (auto& child : o->children()) Collect(child.get(), out);
}

// RAII hold on the audio callback.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) {
        if (device_) SDL_LockAudioDevice(device_);
    }
    ~DeviceLock() {
        if (device_) SDL_UnlockAudioDevice(device_);
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};
}  // namespace

AudioOutput::~AudioOutput() {
    if (device_) SDL_CloseAudioDevice(device_);
}

namespace {

// The sound libraries under SDL (ALSA above all) print their own error lines while SDL probes for a device;
// SDL reports the outcome itself, so their stderr is muted while the device is opened. A browser has no such
// libraries.
#ifdef __EMSCRIPTEN__
struct QuietStderr {
    QuietStderr() {}  // user-provided, so a guard object is not an unused variable
};
#else
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};
#endif

}  // namespace

bool AudioOutput::Open() {
    if (device_) return true;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    std::string failure;
    {
        QuietStderr quiet;
        if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            failure = std::string("no audio subsystem: ") + SDL_GetError();
        else if (!(device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE)))
            failure = std::string("no output device: ") + SDL_GetError();
    }
    if (!failure.empty()) {
        Log::Warning("audio: " + failure + "; the game plays without sound");
        return false;
    }
    mixer_ = Mixer(have.freq);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOutput::Callback(void* self, Uint8* stream, int length) {
    auto* out = reinterpret_cast<float*>(stream);
    size_t floats = static_cast<size_t>(length) / sizeof(float);
    std::memset(stream, 0, static_cast<size_t>(length));
    static_cast<AudioOutput*>(self)->mixer_.Mix(out, floats / 2);
}

void AudioOutput::SetPaused(bool paused) {
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void AudioOutput::CollectSources(Engine& engine) {
    sources_.clear();
    for (auto& root : engine.roots()) Collect(root.get(), sources_);
    std::sort(sources_.begin(), sources_.end());
}

bool AudioOutput::IsLive(const void* source) const {
    return std::binary_search(sources_.begin(), sources_.end(), static_cast<const AudioSource*>(source));
}

void AudioOutput::Update(Engine& engine) {
    std::vector<AudioEvent> events = engine.audio().Drain();
    DeviceLock lock(device_);
    if (events.empty() && !mixer_.HasSourceVoices()) return;
    // The scene is walked: a source named in an event may have been destroyed since, and the looping voices
    // follow their sources' volumes.
    CollectSources(engine);
    for (const AudioEvent& e : events) {
        switch (e.kind) {
            case AudioEvent::Kind::OneShot:
                mixer_.PlayOneShot(e.clip, e.volume);
                break;
            case AudioEvent::Kind::Play:
                if (IsLive(e.source))
                    mixer_.Play(e.source, e.clip, e.source->mute ? 0 : e.volume, e.source->loop);
                break;
            case AudioEvent::Kind::Stop:
                mixer_.Stop(e.source);
                break;
            case AudioEvent::Kind::Pause:
                mixer_.Pause(e.source);
                break;
        }
    }
    mixer_.StopUnless([this](const void* key) { return IsLive(key); });
    for (const AudioSource* s : sources_) {
        if (!mixer_.IsPlaying(s)) continue;
        mixer_.SetVolume(s, s->mute ? 0 : s->volume);
        // The playhead is the source's own field, kept current for the game.
        const_cast<AudioSource*>(s)->playhead = mixer_.Playhead(s);
    }
    mixer_.Reap();
}

}  // namespace tp::audio
