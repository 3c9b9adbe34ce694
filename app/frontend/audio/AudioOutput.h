// SDL audio for the engine: opens the output device, and once per frame applies what the game asked of audio
// (one-shots, sources started, stopped, paused) to the mixer and follows the sources' volumes (volume tweens)
// and mute flags. Without an audio device the game runs silent.
#pragma once

#include <SDL.h>

#include <vector>

#include "audio/Mixer.h"

namespace tp {
class Engine;
class AudioSource;
}  // namespace tp

namespace tp::audio {

class AudioOutput {
public:
    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the default output device; false (logged) when there is none.
    bool Open();
    bool isOpen() const { return device_ != 0; }
    // Drains the engine's audio requests into the mixer; call once per frame, after the engine's frame.
    void Update(Engine& engine);
    // Silences the device while the app is in the background.
    void SetPaused(bool paused);

    Mixer& mixer() { return mixer_; }

private:
    static void Callback(void* self, Uint8* stream, int length);
    void CollectSources(Engine& engine);
    bool IsLive(const void* source) const;

    SDL_AudioDeviceID device_ = 0;
    Mixer mixer_;
    std::vector<const AudioSource*> sources_;  // live sources this frame, sorted
};

}  // namespace tp::audio
