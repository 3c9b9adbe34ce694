/*
 * Turns playback requests into events on the engine's audio queue; no sound is mixed here. Play,
 * Stop and Pause change the source's own state before pushing, so a listener called from Push sees
 * the new state. Each event carries the volume as it was at the request.
 */
#include "platform/audio/AudioSource.h"

#include "platform/Engine.h"

namespace tp {

namespace {
AudioEvent MakeEvent(AudioEvent::Kind kind, const AudioSource* source, const AudioClipPtr& clip, float volume) {
    AudioEvent e;
    e.kind = kind;
    e.source = source;
    e.clip = clip;
    e.clipName = clip ? clip->name : std::string();
    e.volume = volume;
    e.time = source->engine().time();
    return e;
}
}  // namespace

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::Play() {
    playing_ = true;
    playhead = 0;
    engine().audio().Push(MakeEvent(AudioEvent::Kind::Play, this, clip, volume));
}

void AudioSource::Stop() {
    playing_ = false;
    playhead = 0;
    engine().audio().Push(MakeEvent(AudioEvent::Kind::Stop, this, clip, volume));
}

void AudioSource::Pause() {
    // The playhead stays where it was, but a later Play still restarts from 0.
    playing_ = false;
    engine().audio().Push(MakeEvent(AudioEvent::Kind::Pause, this, clip, volume));
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    // A muted source still pushes its event, with volume 0.
    engine().audio().Push(MakeEvent(AudioEvent::Kind::OneShot, this, oneShot, mute ? 0 : volume * volumeScale));
}

void AudioSource::PlayClipOnceAt(float absoluteVolume) {
    engine().audio().Push(MakeEvent(AudioEvent::Kind::OneShot, this, clip, mute ? 0 : absoluteVolume));
}

}  // namespace tp
