#include "audio/AudioOutput.h"

#include <algorithm>
#include <cstring>
#include <string>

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

// RAII hold on the device's pulls (none: nothing to hold, the device is closed).
class DeviceLock {
public:
    explicit DeviceLock(AudioDevice* device) : device_(device) {
        if (device_) device_->Lock();
    }
    ~DeviceLock() {
        if (device_) device_->Unlock();
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    AudioDevice* device_;
};

bool Sounds(const std::vector<AudioEvent>& events) {
    return std::any_of(events.begin(), events.end(), [](const AudioEvent& e) {
        return e.kind == AudioEvent::Kind::OneShot || e.kind == AudioEvent::Kind::Play;
    });
}
}  // namespace

AudioOutput::AudioOutput(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {}

AudioOutput::~AudioOutput() {
    if (deviceOpen_) device_->Close();
}

bool AudioOutput::Open() {
    if (available_) return true;
    available_ = OpenDevice();
    return available_;
}

bool AudioOutput::OpenDevice() {
    std::string failure;
    const int rate = device_ ? device_->Open(&AudioOutput::Fill, this, failure) : 0;
    if (rate <= 0) {
        Log::Warning("audio: " + (device_ ? failure : std::string("no output device")) +
                     "; the game plays without sound");
        return false;
    }
    // Only an empty mixer meets a new device (the device closes once no voice is left), so its rate may
    // change with it.
    if (rate != mixer_.outputRate()) mixer_ = Mixer(rate);
    device_->SetPaused(paused_);
    deviceOpen_ = true;
    silentSince_ = -1;
    return true;
}

void AudioOutput::Fill(void* self, float* out, size_t frames) {
    std::memset(out, 0, frames * 2 * sizeof(float));
    static_cast<AudioOutput*>(self)->mixer_.Mix(out, frames);
}

void AudioOutput::SetPaused(bool paused) {
    paused_ = paused;
    if (deviceOpen_) device_->SetPaused(paused);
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
    // A sound after a silence opens the device again before its voice is added: it starts at its first
    // sample as soon as the device pulls. A device that no longer opens leaves the game silent (one line).
    if (available_ && !deviceOpen_ && Sounds(events)) available_ = OpenDevice();
    size_t voices = 0;
    {
        DeviceLock lock(deviceOpen_ ? device_.get() : nullptr);
        if (events.empty() && !mixer_.HasSourceVoices()) {
            voices = mixer_.Reap();
        } else {
            // The scene is walked: a source named in an event may have been destroyed since, and the
            // looping voices follow their sources' volumes.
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
            voices = mixer_.Reap();
        }
    }
    if (!deviceOpen_ || !closeWhenSilent_) return;
    if (voices > 0) {
        silentSince_ = -1;
        return;
    }
    const double now = engine.realtimeSinceStartup();
    if (silentSince_ < 0) silentSince_ = now;
    if (now - silentSince_ < kCloseAfterSilenceSeconds) return;
    device_->Close();
    deviceOpen_ = false;
}

double AudioOutput::SecondsUntilSilenceCheck(double now) const {
    if (!deviceOpen_ || !closeWhenSilent_) return -1;
    if (silentSince_ < 0) return kSilenceCheckSeconds;
    return std::max(0.0, silentSince_ + kCloseAfterSilenceSeconds - now);
}

}  // namespace tp::audio
