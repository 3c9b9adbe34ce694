// SDL's default output device as an AudioDevice: 48 kHz (or what the device takes), stereo floats, 1024
// frames a pull.
#include <SDL.h>

#include <cstdio>
#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <unistd.h>

#include <thread>
#endif

#include "audio/AudioDevice.h"

namespace tp::audio {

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

class SdlAudioDevice final : public AudioDevice {
public:
    ~SdlAudioDevice() override {
        Close();
        FinishClosing();
    }

    int Open(Fill fill, void* user, std::string& failure) override {
        if (device_) return rate_;
        FinishClosing();
        fill_ = fill;
        user_ = user;
        SDL_AudioSpec want{};
        want.freq = 48000;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &SdlAudioDevice::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        QuietStderr quiet;
        if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = std::string("no audio subsystem: ") + SDL_GetError();
            return 0;
        }
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (!device_) {
            failure = std::string("no output device: ") + SDL_GetError();
            return 0;
        }
        rate_ = have.freq;
        SDL_PauseAudioDevice(device_, paused_ ? 1 : 0);
        return rate_;
    }

    void Close() override {
        if (!device_) return;
        // Paused, the device pulls no more: once this returns the mixer is the main thread's alone.
        SDL_PauseAudioDevice(device_, 1);
#ifdef __EMSCRIPTEN__
        SDL_CloseAudioDevice(device_);
#else
        // Closing waits for the device's thread to end its period (47 ms measured on SDL's timer-driven
        // device): on a thread of its own, so that the frame that closes it does not stall.
        FinishClosing();
        closing_ = std::thread([device = device_] { SDL_CloseAudioDevice(device); });
#endif
        device_ = 0;
    }
    void Lock() override {
        if (device_) SDL_LockAudioDevice(device_);
    }
    void Unlock() override {
        if (device_) SDL_UnlockAudioDevice(device_);
    }
    void SetPaused(bool paused) override {
        paused_ = paused;
        if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
    }

private:
    void FinishClosing() {
#ifndef __EMSCRIPTEN__
        if (closing_.joinable()) closing_.join();
#endif
    }
    static void Callback(void* self, Uint8* stream, int length) {
        auto* device = static_cast<SdlAudioDevice*>(self);
        device->fill_(device->user_, reinterpret_cast<float*>(stream),
                      static_cast<size_t>(length) / (2 * sizeof(float)));
    }

    SDL_AudioDeviceID device_ = 0;
    int rate_ = 0;
    bool paused_ = false;
    Fill fill_ = nullptr;
    void* user_ = nullptr;
#ifndef __EMSCRIPTEN__
    std::thread closing_;
#endif
};

}  // namespace

std::unique_ptr<AudioDevice> MakeSdlAudioDevice() {
    return std::make_unique<SdlAudioDevice>();
}

}  // namespace tp::audio
