// A sound source on a scene object: a clip, a volume, looping music or one-shot effects.
#pragma once

#include "platform/Component.h"
#include "platform/audio/AudioClip.h"

namespace tp {

class AudioSource : public Component {
public:
    AudioClipPtr clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;

    void Play();
    void Stop();
    void Pause();
    // Plays `clip` once at volume × volumeScale, alongside whatever this source plays.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);
    // Plays this source's own clip once at `absoluteVolume` (not scaled by the source's volume).
    void PlayClipOnceAt(float absoluteVolume);
    bool isPlaying() const { return playing_; }
    // Seconds into the looping clip, advanced by the front end's mixer.
    double playhead = 0;

    void Awake() override;

private:
    bool playing_ = false;
};

}  // namespace tp
