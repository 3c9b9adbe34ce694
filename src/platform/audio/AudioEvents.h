// What the game asked of audio in a frame: one-shot effects and source changes. The front end's mixer drains
// the queue every frame; the test harness records it.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace tp {

class AudioSource;

struct AudioEvent {
    enum class Kind { OneShot, Play, Stop, Pause };
    Kind kind = Kind::OneShot;
    const AudioSource* source = nullptr;
    AudioClipPtr clip;
    std::string clipName;
    float volume = 1;  // the effective volume of a one-shot
    double time = 0;   // game time of the request
};

class AudioEvents {
public:
    void Push(AudioEvent event) {
        if (listener_) listener_(event);
        pending_.push_back(std::move(event));
        if (pending_.size() > 4096) pending_.erase(pending_.begin(), pending_.begin() + 2048);  // nobody drains
    }
    std::vector<AudioEvent> Drain() { return std::exchange(pending_, {}); }
    void SetListener(std::function<void(const AudioEvent&)> listener) { listener_ = std::move(listener); }

private:
    std::vector<AudioEvent> pending_;
    std::function<void(const AudioEvent&)> listener_;
};

}  // namespace tp
