// The audio output runs its device only while something sounds: a stretch of silence closes it, the next
// sound opens it again and is heard whole from its first sample; a device that is missing or fails to open
// again leaves the game silent with one log line. On a stand-in device the test pulls by hand, and the
// engine's real time is the harness's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioOutput.h"
#include "platform/Engine.h"
#include "platform/audio/AudioEvents.h"
#include "testing/Headless.h"

namespace tp::audio {
namespace {

struct DeviceLog {
    int opens = 0, closes = 0, failOpensFrom = 1 << 30;
    bool open = false, paused = false;
    AudioDevice::Fill fill = nullptr;
    void* user = nullptr;
};

class FakeDevice final : public AudioDevice {
public:
    explicit FakeDevice(DeviceLog& log) : log_(log) {}
    int Open(Fill fill, void* user, std::string& failure) override {
        if (log_.opens >= log_.failOpensFrom) {
            failure = "the device went away";
            return 0;
        }
        ++log_.opens;
        log_.open = true;
        log_.fill = fill;
        log_.user = user;
        return 48000;
    }
    void Close() override {
        ++log_.closes;
        log_.open = false;
    }
    void Lock() override {}
    void Unlock() override {}
    void SetPaused(bool paused) override { log_.paused = paused; }

private:
    DeviceLog& log_;
};

// What the device would play next: `frames` stereo frames pulled from an open device.
std::vector<float> Pull(DeviceLog& log, size_t frames) {
    std::vector<float> out(frames * 2, 7.0f);  // the output writes every sample
    EXPECT_TRUE(log.open) << "a pull from a closed device";
    if (log.open) log.fill(log.user, out.data(), frames);
    return out;
}

AudioClipPtr Tone(float value, int frames) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "tone";
    clip->sampleRate = 48000;
    clip->channels = 1;
    clip->samples.assign(static_cast<size_t>(frames), value);
    return clip;
}

void PlayOneShot(Engine& engine, const AudioClipPtr& clip) {
    AudioEvent e;
    e.kind = AudioEvent::Kind::OneShot;
    e.clip = clip;
    e.clipName = clip->name;
    engine.audio().Push(e);
}

// Frames of `seconds` each, the output updated after every one, as the front end does.
void Frames(Headless& h, AudioOutput& out, int count, float seconds = 1.0f / 60) {
    for (int i = 0; i < count; ++i) {
        h.StepFrame(seconds);
        out.Update(h.engine());
    }
}

// Ten seconds without a sound: the device closes.
void Silence(Headless& h, AudioOutput& out) {
    Frames(h, out, 4 * 10, 0.25f);
}

// A one-shot asked for, and the frame that hands it to the output.
void Sound(Headless& h, AudioOutput& out, const AudioClipPtr& clip) {
    PlayOneShot(h.engine(), clip);
    Frames(h, out, 1);
}

size_t Warnings(const Headless& h) {
    size_t n = 0;
    for (const LogRecord& r : h.logs()) n += r.level == LogLevel::Warning && r.text.find("audio") == 0;
    return n;
}

TEST(AudioOutput, ClosesAfterSilenceAndOpensForTheNextSoundWhole) {
    Headless h;
    DeviceLog log;
    AudioOutput out(std::make_unique<FakeDevice>(log));
    ASSERT_TRUE(out.Open());
    EXPECT_TRUE(log.open);
    // A click of 480 frames plays to its end; the device stays open until the silence has lasted.
    Sound(h, out, Tone(0.5f, 480));
    EXPECT_NEAR(Pull(log, 1024)[0], 0.5f, 1e-4);
    const double silent = h.engine().realtimeSinceStartup();
    while (h.engine().realtimeSinceStartup() - silent < AudioOutput::kCloseAfterSilenceSeconds - 0.1) {
        h.StepFrame(0.25f);
        out.Update(h.engine());
        ASSERT_TRUE(log.open) << "closed after " << h.engine().realtimeSinceStartup() - silent << " s";
        Pull(log, 1024);
    }
    Frames(h, out, 2, 0.25f);
    EXPECT_FALSE(log.open);
    EXPECT_FALSE(out.deviceOpen());
    EXPECT_TRUE(out.isOpen()) << "sound is still there to be heard";
    EXPECT_EQ(log.closes, 1);
    // Frames without a sound leave it closed; the next sound opens it in the frame it is asked for and
    // starts at its first sample.
    Frames(h, out, 1, 0.5f);
    EXPECT_EQ(log.opens, 1);
    Sound(h, out, Tone(0.25f, 2000));
    EXPECT_TRUE(log.open);
    EXPECT_EQ(log.opens, 2);
    std::vector<float> first = Pull(log, 1024), second = Pull(log, 1024);
    EXPECT_NEAR(first[0], 0.25f, 1e-4);
    EXPECT_NEAR(first[2 * 1023 + 1], 0.25f, 1e-4);
    EXPECT_NEAR(second[2 * (2000 - 1024 - 1)], 0.25f, 1e-4) << "the sound's last frame";
    EXPECT_EQ(second[2 * (2000 - 1024)], 0.0f) << "and silence after it";
    EXPECT_EQ(Warnings(h), 0u);
}

TEST(AudioOutput, OpenedAtTheFirstSoundPlaysItFromItsFirstSample) {
    // The web game: no device while nothing sounds; the first sound opens it and starts whole. A device that
    // will not open then leaves the game silent in one line, the later sounds trying no more.
    for (bool deviceWorks : {true, false}) {
        Headless h;
        DeviceLog log;
        if (!deviceWorks) log.failOpensFrom = 0;
        AudioOutput out(std::make_unique<FakeDevice>(log));
        out.SetCloseWhenSilent(false);
        out.OpenAtFirstSound();
        Frames(h, out, 30);
        EXPECT_EQ(log.opens, 0);
        EXPECT_FALSE(out.deviceOpen());
        Sound(h, out, Tone(0.25f, 2000));
        EXPECT_EQ(log.open, deviceWorks);
        EXPECT_EQ(out.isOpen(), deviceWorks);
        if (deviceWorks) {
            EXPECT_NEAR(Pull(log, 1024)[0], 0.25f, 1e-4);
        }
        for (int i = 0; i < 3; ++i) Sound(h, out, Tone(0.5f, 480));
        EXPECT_EQ(log.opens, deviceWorks ? 1 : 0);
        EXPECT_EQ(Warnings(h), deviceWorks ? 0u : 1u);
    }
}

TEST(AudioOutput, ALoopSleepingUntilTheOutputAsksClosesTheDeviceInTime) {
    // The desktop loop runs a frame only when something is due: the output says when it must look again.
    Headless h;
    DeviceLog log;
    AudioOutput out(std::make_unique<FakeDevice>(log));
    ASSERT_TRUE(out.Open());
    Sound(h, out, Tone(0.5f, 48000));  // a second of sound
    const double start = h.engine().realtimeSinceStartup();
    int frames = 0;
    for (double due; (due = out.SecondsUntilSilenceCheck(h.engine().realtimeSinceStartup())) >= 0; ++frames) {
        ASSERT_LT(frames, 20) << "the device never closed";
        EXPECT_LE(due, AudioOutput::kCloseAfterSilenceSeconds);
        const double step = std::max(due, 0.001);
        h.StepFrame(static_cast<float>(step));
        Pull(log, static_cast<size_t>(std::ceil(step * 48000)));  // what the device played meanwhile
        out.Update(h.engine());
    }
    EXPECT_FALSE(log.open);
    EXPECT_LE(frames, 8);
    // Within a check of the sound's end and the silence that closes it.
    const double closedAfter = h.engine().realtimeSinceStartup() - start;
    EXPECT_LE(closedAfter,
              1.0 + AudioOutput::kSilenceCheckSeconds + AudioOutput::kCloseAfterSilenceSeconds + 0.01);
    EXPECT_GE(closedAfter, AudioOutput::kCloseAfterSilenceSeconds);
}

TEST(AudioOutput, StaysOpenWhileAVoiceLastsOrWhenAskedTo) {
    for (bool closeWhenSilent : {true, false}) {
        Headless h;
        DeviceLog log;
        AudioOutput out(std::make_unique<FakeDevice>(log));
        out.SetCloseWhenSilent(closeWhenSilent);
        ASSERT_TRUE(out.Open());
        // Twelve seconds of sound (a long clip the device keeps pulling), then silence.
        PlayOneShot(h.engine(), Tone(0.1f, 12 * 48000));
        for (int i = 0; i < 12 * 4; ++i) {
            h.StepFrame(0.25f);
            out.Update(h.engine());
            EXPECT_TRUE(log.open) << "at " << i * 0.25 << " s";
            Pull(log, 12000);
        }
        Silence(h, out);
        EXPECT_EQ(log.open, !closeWhenSilent) << closeWhenSilent;
    }
}

TEST(AudioOutput, AMissingOrFailingDevicePlaysSilentWithOneLine) {
    // No device at the start: one line, and sounds after it neither open anything nor log again.
    {
        Headless h;
        DeviceLog log;
        log.failOpensFrom = 0;
        AudioOutput out(std::make_unique<FakeDevice>(log));
        EXPECT_FALSE(out.Open());
        for (int i = 0; i < 3; ++i) Sound(h, out, Tone(0.5f, 480));
        EXPECT_FALSE(out.isOpen());
        EXPECT_EQ(Warnings(h), 1u);
    }
    // The device goes away while closed: the next sound finds none, one line, and the game goes on silent.
    {
        Headless h;
        DeviceLog log;
        log.failOpensFrom = 1;
        AudioOutput out(std::make_unique<FakeDevice>(log));
        ASSERT_TRUE(out.Open());
        Silence(h, out);
        ASSERT_FALSE(log.open);
        for (int i = 0; i < 3; ++i) Sound(h, out, Tone(0.5f, 480));
        EXPECT_FALSE(out.isOpen());
        EXPECT_FALSE(log.open);
        EXPECT_EQ(Warnings(h), 1u);
    }
}

TEST(AudioOutput, AReopenedDeviceKeepsTheAppsPause) {
    Headless h;
    DeviceLog log;
    AudioOutput out(std::make_unique<FakeDevice>(log));
    ASSERT_TRUE(out.Open());
    Silence(h, out);
    ASSERT_FALSE(log.open);
    out.SetPaused(true);
    Sound(h, out, Tone(0.5f, 480));
    EXPECT_TRUE(log.open);
    EXPECT_TRUE(log.paused);
    out.SetPaused(false);
    EXPECT_FALSE(log.paused);
}

}  // namespace
}  // namespace tp::audio
