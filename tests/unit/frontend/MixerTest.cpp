// The software mixer: one-shots end, loops wrap, volumes glide instead of jumping, rates are converted,
// voices are reused, and a source's voice follows only that source.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "audio/Mixer.h"

namespace tp::audio {
namespace {

// Every sample holds the same value, so the expected output is simply value times volume wherever
// the playhead stands. Zero frames gives an empty clip.
AudioClipPtr Constant(float value, int frames, int rate = 48000, int channels = 1) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "c";
    clip->sampleRate = rate;
    clip->channels = channels;
    clip->samples.assign(static_cast<size_t>(frames * channels), value);
    return clip;
}

// The output is interleaved stereo: frame f has its left sample at out[2 * f] and its right at
// out[2 * f + 1]. Each call moves the mixer on, so a second call continues where the first
// stopped.
std::vector<float> MixFrames(Mixer& mixer, size_t frames) {
    std::vector<float> out(frames * 2, 0.0f);
    mixer.Mix(out.data(), frames);
    return out;
}

TEST(Mixer, OneShotPlaysToItsEndAndFreesItsVoice) {
    Mixer mixer;
    mixer.PlayOneShot(Constant(0.5f, 100), 1.0f);
    auto out = MixFrames(mixer, 200);
    EXPECT_NEAR(out[2 * 50], 0.5f, 1e-4);
    EXPECT_NEAR(out[2 * 50 + 1], 0.5f, 1e-4);  // mono goes to both sides
    // Frame 150 lies past the clip's 100 frames, so exact silence is expected.
    EXPECT_EQ(out[2 * 150], 0.0f);
    EXPECT_EQ(mixer.Reap(), 0u);
}

TEST(Mixer, LoopWrapsAndKeepsAPlayhead) {
    Mixer mixer;
    int key = 0;
    mixer.Play(&key, Constant(0.25f, 48), 1.0f, true);
    auto out = MixFrames(mixer, 480);
    // 480 frames are ten passes over the 48-frame clip; without wrapping, this last frame would be
    // silent.
    EXPECT_NEAR(out[2 * 479], 0.25f, 1e-4);
    EXPECT_TRUE(mixer.IsPlaying(&key));
    EXPECT_GE(mixer.Playhead(&key), 0.0);
    // The playhead is in seconds within the clip, so it stays below 48 / 48000, one millisecond,
    // however often the loop wraps.
    EXPECT_LT(mixer.Playhead(&key), 48.0 / 48000);
    mixer.Pause(&key);
    EXPECT_FALSE(mixer.IsPlaying(&key));
    EXPECT_EQ(MixFrames(mixer, 10)[0], 0.0f);
    mixer.Stop(&key);
    // A negative playhead means the key has no voice.
    EXPECT_LT(mixer.Playhead(&key), 0.0);
}

TEST(Mixer, VolumeChangesGlideWithoutAJump) {
    Mixer mixer;
    int key = 0;
    mixer.Play(&key, Constant(1.0f, 48000), 0.0f, true);
    mixer.SetVolume(&key, 1.0f);
    auto out = MixFrames(mixer, 4800);
    // No step larger than a small fraction between samples, and the target is reached within 0.1 s.
    for (size_t f = 1; f < 4800; ++f) EXPECT_LT(out[2 * f] - out[2 * (f - 1)], 0.01f);
    EXPECT_NEAR(out[2 * 4799], 1.0f, 1e-3);
}

TEST(Mixer, ClipsAtOtherRatesAreResampled) {
    Mixer mixer(48000);
    // One second at 24 kHz lasts one second at 48 kHz.
    mixer.PlayOneShot(Constant(0.5f, 24000, 24000, 2), 1.0f);
    auto out = MixFrames(mixer, 48000 + 100);
    // Output frame 47000 falls near source frame 23500. Played unconverted, the clip would have
    // ended at output frame 24000.
    EXPECT_NEAR(out[2 * 47000], 0.5f, 1e-4);
    EXPECT_EQ(out[2 * 48050], 0.0f);
}

TEST(Mixer, ManyOneShotsReuseTheOldestVoiceButNeverASourcesVoice) {
    Mixer mixer;
    int music = 0;
    mixer.Play(&music, Constant(0.1f, 48000), 1.0f, true);
    for (size_t i = 0; i < Mixer::kVoices * 2; ++i) mixer.PlayOneShot(Constant(0.01f, 48000), 1.0f);
    EXPECT_TRUE(mixer.IsPlaying(&music));
    // The music holds one voice, leaving kVoices - 1 for the one-shots; the sum below counts on
    // that split.
    EXPECT_EQ(mixer.Reap(), Mixer::kVoices);
    auto out = MixFrames(mixer, 1);
    EXPECT_NEAR(out[0], 0.1f + 0.01f * (Mixer::kVoices - 1), 1e-3);
}

TEST(Mixer, SumsAreClampedAndEmptyClipsIgnored) {
    Mixer mixer;
    for (int i = 0; i < 4; ++i) mixer.PlayOneShot(Constant(0.9f, 100), 1.0f);
    mixer.PlayOneShot(Constant(0.5f, 0), 1.0f);
    mixer.PlayOneShot(nullptr, 1.0f);
    auto out = MixFrames(mixer, 10);
    // Four voices at 0.9 sum to 3.6, which is clamped to 1.
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(mixer.Reap(), 4u);
}

TEST(Mixer, StopUnlessDropsVoicesOfVanishedSources) {
    Mixer mixer;
    int alive = 0, gone = 0;
    mixer.Play(&alive, Constant(0.1f, 100), 1.0f, true);
    mixer.Play(&gone, Constant(0.1f, 100), 1.0f, true);
    // The predicate returns true for the keys to keep.
    mixer.StopUnless([&](const void* key) { return key == &alive; });
    EXPECT_TRUE(mixer.IsPlaying(&alive));
    EXPECT_FALSE(mixer.IsPlaying(&gone));
}

}  // namespace
}  // namespace tp::audio
