// Decoding pictures and sounds from bytes, including damaged and hostile ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/assets/Decode.h"
#include "unit/assets/ZipFixture.h"

namespace tp {
namespace {

using test::TinyPng;

// Low byte first, as RIFF files require: 0x4000 becomes 00 40.
void Put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
// Low byte first as well: 22050, or 0x5622, becomes 22 56 00 00.
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A RIFF WAVE file; `declaredData` lets a test lie about the data chunk's size.
std::string Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& pcm,
                int64_t declaredData = -1) {
    std::string s = "RIFF";
    // Counts what follows this field: 4 bytes of "WAVE", 24 of format chunk and 8 of data chunk
    // header make 36, plus the samples. It uses the real sample size even when declaredData lies.
    Put32(s, static_cast<uint32_t>(36 + pcm.size()));
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, format);
    Put16(s, channels);
    Put32(s, rate);
    // Bytes per second: 22050 x 1 x 16 / 8 = 44100 for 16-bit mono.
    Put32(s, rate * channels * bits / 8);
    // Bytes per frame, by integer division: 2 for 16-bit mono, but 0 for the 4-bit case.
    Put16(s, static_cast<uint16_t>(channels * bits / 8));
    Put16(s, bits);
    s += "data";
    // A negative declaredData means "tell the truth". The samples appended below are the same
    // either way.
    Put32(s, declaredData < 0 ? static_cast<uint32_t>(pcm.size()) : static_cast<uint32_t>(declaredData));
    return s + pcm;
}

// Collects log lines so that tests can require exactly one per refused input.
class DecodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetSink([this](LogLevel, std::string_view line) { logLines.emplace_back(line); });
    }
    void TearDown() override { Log::SetSink({}); }
    std::vector<std::string> logLines;
};

TEST_F(DecodeTest, PngBecomesStraightAlphaRgba) {
    auto texture = DecodeImage(TinyPng(), "tiny");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->name, "tiny");
    EXPECT_EQ(texture->width, 2);
    EXPECT_EQ(texture->height, 1);
    // Two pixels: opaque red, then blue at alpha 128. The blue staying 255 shows that colour is
    // not multiplied by alpha.
    EXPECT_EQ(texture->rgba, (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));
    EXPECT_NE(texture->id, 0u);
}

TEST_F(DecodeTest, BadPicturesGiveNullptrAndOneLogLine) {
    std::string png = TinyPng();
    std::string huge = png;
    // Bytes 16 to 19 hold the width, high byte first, after the 8-byte signature and the header
    // chunk's 4-byte length and 4-byte type.
    huge[16] = 0x00, huge[17] = 0x01, huge[18] = 0x00, huge[19] = 0x00;  // 65536 pixels wide
    std::string badData = png;
    // Signature and header chunk take 8 + 25 = 33 bytes, and the next chunk's length and type
    // another 8, so index 41 is the first byte of that chunk's data.
    badData[41] ^=
        0xFF;  // the compressed pixels' stream header (the pixels themselves carry no checksum stb reads)
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"signature only", png.substr(0, 8)},
        {"cut inside the pixels", png.substr(0, 50)},
        {"too wide", huge},
        {"damaged pixel stream", badData},
        {"not a picture", "hello, world"},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        logLines.clear();
        EXPECT_EQ(DecodeImage(bytes, what), nullptr);
        EXPECT_EQ(logLines.size(), 1u);
    }
}

TEST_F(DecodeTest, WavSampleFormatsBecomeFloats) {
    std::string pcm16;
    // 16-bit samples are signed and divided by 32768: 0x4000 is 16384, giving 0.5, and 0x8000 is
    // -32768, giving -1.
    Put16(pcm16, 0x4000);                                                // 0.5
    Put16(pcm16, 0x8000);                                                // -1
    // 8-bit WAV samples are unsigned around 128: (192 - 128) / 128 = 0.5 and (64 - 128) / 128 =
    // -0.5.
    std::string pcm8 = {static_cast<char>(192), static_cast<char>(64)};  // 0.5, -0.5
    std::string pcmFloat;
    float values[2] = {0.25f, -2.0f};  // the second is clipped
    for (float v : values) {
        uint32_t raw;
        // Copies the bit pattern; a cast would convert the value to an integer instead.
        std::memcpy(&raw, &v, 4);
        Put32(pcmFloat, raw);
    }
    struct Case {
        const char* what;
        std::string wav;
        int channels;
        std::vector<float> samples;
    };
    // Format 1 is integer PCM and 3 is floating point. The stereo case reads the same four bytes
    // as one frame of two channels, so the sample list stays the same. The last case declares 1000
    // bytes but carries 4.
    const std::vector<Case> cases = {
        {"16-bit mono", Wav(1, 1, 22050, 16, pcm16), 1, {0.5f, -1.0f}},
        {"16-bit stereo", Wav(1, 2, 22050, 16, pcm16), 2, {0.5f, -1.0f}},
        {"8-bit", Wav(1, 1, 22050, 8, pcm8), 1, {0.5f, -0.5f}},
        {"float", Wav(3, 1, 22050, 32, pcmFloat), 1, {0.25f, -1.0f}},
        {"data chunk longer than the file keeps what is there",
         Wav(1, 1, 22050, 16, pcm16, 1000),
         1,
         {0.5f, -1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto clip = DecodeSound(c.wav, "beep");
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->sampleRate, 22050);
        EXPECT_EQ(clip->channels, c.channels);
        // Exact comparison works because these values are all exactly representable as floats.
        EXPECT_EQ(clip->samples, c.samples);
    }
}

TEST_F(DecodeTest, BadSoundsGiveNullptrAndOneLogLine) {
    std::string pcm16;
    Put16(pcm16, 1000);
    Put16(pcm16, 2000);
    // The zero-channel, 12-bit, low-rate and empty-data cases each alter one argument of a file
    // that would otherwise decode. The one without chunks ends right after "WAVE", as its declared
    // size of 4 says.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"unknown kind", "ID3\x03 not a sound at all"},
        {"wav without chunks", "RIFF\x04\x00\x00\x00WAVE"},
        {"wav with no channels", Wav(1, 0, 22050, 16, pcm16)},
        {"wav with 12-bit samples", Wav(1, 1, 22050, 12, pcm16)},
        {"wav compressed (ADPCM)", Wav(2, 1, 22050, 4, pcm16)},
        {"wav at an absurd rate", Wav(1, 1, 5, 16, pcm16)},
        {"wav with an empty data chunk", Wav(1, 1, 22050, 16, "")},
        {"ogg signature then garbage", std::string("OggS") + std::string(200, '\x11')},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        logLines.clear();
        EXPECT_EQ(DecodeSound(bytes, what), nullptr);
        EXPECT_EQ(logLines.size(), 1u);
    }
}

}  // namespace
}  // namespace tp
