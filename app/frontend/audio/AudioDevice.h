// The sound device under AudioOutput: SDL's output device, or a stand-in that a test drives by hand. The
// output opens it when there is something to hear and closes it after a stretch of silence, so that a
// still screen does not keep a thread mixing silence.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace tp::audio {

class AudioDevice {
public:
    // Writes all `frames` stereo frames (interleaved L R) of `out`; called on the device's own thread.
    using Fill = void (*)(void* user, float* out, size_t frames);

    virtual ~AudioDevice() = default;
    // Opens the device and starts it pulling through `fill`: its sample rate, or 0 with `failure` set.
    virtual int Open(Fill fill, void* user, std::string& failure) = 0;
    // Stops the device's thread and closes it; nothing is pulled afterwards.
    virtual void Close() = 0;
    // Holds the pulls off while the main thread changes what they read.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // Pulls nothing while paused (the app in the background).
    virtual void SetPaused(bool paused) = 0;
};

// SDL's default output device.
std::unique_ptr<AudioDevice> MakeSdlAudioDevice();

}  // namespace tp::audio
