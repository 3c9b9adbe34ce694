// Audio for the engine: once per frame applies what the game asked of audio (one-shots, sources started,
// stopped, paused) to the mixer and follows the sources' volumes (volume tweens) and mute flags. The device
// runs only while something sounds: after a stretch with no voice it is closed (a paused SDL device still
// mixes silence on its own thread), and the next sound opens it again before it is mixed, so it is heard
// whole from its first sample. Without an audio device the game runs silent, said in one log line.
#pragma once

#include <memory>
#include <vector>

#include "audio/AudioDevice.h"
#include "audio/Mixer.h"

namespace tp {
class Engine;
class AudioSource;
}  // namespace tp

namespace tp::audio {

class AudioOutput {
public:
    // Silence this long (the engine's real time, seconds) closes the device.
    static constexpr double kCloseAfterSilenceSeconds = 4.0;

    explicit AudioOutput(std::unique_ptr<AudioDevice> device = MakeSdlAudioDevice());
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the output device; false (logged) when there is none.
    bool Open();
    // Opens the output device at the first sound instead (a device that fails then leaves the game silent, in
    // one log line): a browser's page makes its audio context once there is a sound, not in its start.
    void OpenAtFirstSound() { available_ = device_ != nullptr; }
    // Sound can be heard: the device opened (or opens at the first sound), and has not failed to open since.
    bool isOpen() const { return available_; }
    // The device is open now (it closes while nothing sounds).
    bool deviceOpen() const { return deviceOpen_; }
    // Whether the device closes after a stretch of silence (on by default). A browser starts sound only
    // after a tap, so its front end keeps the device open.
    void SetCloseWhenSilent(bool close) { closeWhenSilent_ = close; }
    // Drains the engine's audio requests into the mixer; call once per frame, after the engine's frame.
    void Update(Engine& engine);
    // Seconds of the engine's real time from `now` until a frame must run for the device to close in time:
    // while a voice plays, within the check interval (a frame notices its end); once silent, at the end of
    // kCloseAfterSilenceSeconds. Negative when no frame is needed (the device is closed, or stays open).
    static constexpr double kSilenceCheckSeconds = 1.0;
    double SecondsUntilSilenceCheck(double now) const;
    // Silences the device while the app is in the background.
    void SetPaused(bool paused);

    Mixer& mixer() { return mixer_; }

private:
    static void Fill(void* self, float* out, size_t frames);
    bool OpenDevice();
    void CollectSources(Engine& engine);
    bool IsLive(const void* source) const;

    std::unique_ptr<AudioDevice> device_;
    bool available_ = false;   // a device opened; false after it failed
    bool deviceOpen_ = false;  // the device runs now
    bool closeWhenSilent_ = true;
    bool paused_ = false;
    double silentSince_ = -1;  // real time the last voice ended, while the device is open; -1 while one plays
    Mixer mixer_;
    std::vector<const AudioSource*> sources_;  // live sources this frame, sorted
};

}  // namespace tp::audio
