// A small software mixer: one-shot effects and looping sources (the music), each with a volume that glides to
// its target so that volume tweens never click. Clips of any rate and channel count are resampled to the
// output. The audio callback runs Mix(); every other call comes from the main thread while the callback is
// held off (the device lock). Mix() never allocates or frees.
#pragma once

#include <array>
#include <cstddef>

#include "platform/audio/AudioClip.h"

namespace tp::audio {

class Mixer {
public:
    static constexpr size_t kVoices = 32;

    explicit Mixer(int outputRate = 48000) : outputRate_(outputRate > 0 ? outputRate : 48000) {}
    int outputRate() const { return outputRate_; }

    // A one-shot effect; when every voice is busy the oldest one-shot makes room.
    void PlayOneShot(const AudioClipPtr& clip, float volume);
    // Starts (or restarts from the beginning) the voice of `key` (a sound source).
    void Play(const void* key, const AudioClipPtr& clip, float volume, bool loop);
    void Stop(const void* key);
    void Pause(const void* key);
    // The volume the voice of `key` glides to.
    void SetVolume(const void* key, float volume);
    bool IsPlaying(const void* key) const;
    // Whether any voice belongs to a source.
    bool HasSourceVoices() const {
        for (const Voice& v : voices_)
            if (v.active && v.key) return true;
        return false;
    }
    // Seconds into the clip of `key`'s voice, or a negative value when it has none.
    double Playhead(const void* key) const;
    // Drops finished voices' clips (the main thread frees them, never the callback). Returns the active
    // count.
    size_t Reap();
    // Stops every voice of a key for which `alive(key)` is false.
    template <class Alive>
    void StopUnless(Alive&& alive) {
        for (Voice& v : voices_)
            if (v.active && v.key && !alive(v.key)) v.active = false;
    }

    // Adds `frames` stereo frames to `out` (interleaved L R), which the caller zeroes first.
    void Mix(float* out, size_t frames);

private:
    struct Voice {
        AudioClipPtr clip;
        const void* key = nullptr;  // the source for looping voices; null for one-shots
        double position = 0;        // in clip frames
        float volume = 0;
        float target = 0;
        bool loop = false;
        bool paused = false;
        bool active = false;
        unsigned long serial = 0;  // start order, to find the oldest
    };
    Voice* Find(const void* key);
    const Voice* Find(const void* key) const;
    Voice* FreeVoice();

    int outputRate_;
    std::array<Voice, kVoices> voices_{};
    unsigned long serial_ = 0;
};

}  // namespace tp::audio
