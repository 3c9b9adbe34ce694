/*
 * Turns the bytes of an image or sound file into a Texture or an AudioClip. DecodeSound picks the
 * decoder from the leading bytes, and both decoders deliver interleaved float samples; DecodeImage
 * delivers four bytes per pixel. Sizes and lengths stated in the input are compared with the bytes
 * at hand or with fixed limits before they are used to read or allocate. Results hold copies, so
 * the input need only last for the call, and a null pointer means failure.
 */
#include "platform/assets/Decode.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/Log.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_image.h>
#include <stb_vorbis.h>

namespace tp {
namespace {

// Each byte is widened before its shift, since a top byte of 128 or more would not fit a signed
// int. Bytes 10 27 00 00 (hex) give 10000 on any host. The caller must make sure that four bytes
// are there.
uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// The first `count` packets of an Ogg stream, joined from the page segments; fewer when the data end.
std::vector<std::string> FirstOggPackets(std::string_view bytes, size_t count) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::vector<std::string> packets;
    std::string current;
    size_t pos = 0;
    while (packets.size() < count && pos + 27 <= bytes.size() && std::memcmp(data + pos, "OggS", 4) == 0) {
        // An Ogg page header is 27 bytes, the last of which gives the length of the segment table
        // that follows.
        const size_t segments = data[pos + 26];
        if (pos + 27 + segments > bytes.size()) break;
        const unsigned char* table = data + pos + 27;
        size_t body = pos + 27 + segments;
        for (size_t i = 0; i < segments && packets.size() < count; ++i) {
            // In a cut-off page only the packets already completed count; the part collected so
            // far is dropped.
            if (body + table[i] > bytes.size()) return packets;
            current.append(bytes.substr(body, table[i]));
            body += table[i];
            // A segment of 255 bytes means that the packet goes on, if need be into the next page,
            // which is why current outlives the page loop. Segments 255, 255 and 40 make one
            // packet of 550 bytes; a packet of exactly 255 ends with an empty segment.
            if (table[i] < 255) packets.push_back(std::move(current)), current.clear();
        }
        size_t total = 0;
        for (size_t i = 0; i < segments; ++i) total += table[i];
        pos += 27 + segments + total;
    }
    return packets;
}

// stb_vorbis trusts the lengths in the comment header and loops over them byte by byte, so a
// hostile stream claiming a four-gigabyte vendor text would hang it: check them against the packet.
bool OggCommentHeaderSane(std::string_view bytes) {
    // The comment header is the second packet of a Vorbis stream, after the identification header.
    auto packets = FirstOggPackets(bytes, 2);
    if (packets.size() < 2) return false;
    const std::string& comment = packets[1];
    if (comment.size() < 7 + 4 || comment.compare(0, 7, "\x03vorbis") != 0) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(comment.data());
    size_t pos = 7;
    // Reads a length and steps past it, or fails if fewer than four bytes are left. pos thus never
    // passes the end, and comment.size() - pos can't wrap below zero.
    auto take32 = [&](uint32_t& value) {
        if (pos + 4 > comment.size()) return false;
        value = Le32(p + pos);
        pos += 4;
        return true;
    };
    uint32_t length = 0, entries = 0;
    // Compared with what is left, rather than by adding length to pos, which could wrap where
    // size_t has 32 bits.
    if (!take32(length) || length > comment.size() - pos) return false;
    pos += length;
    // Every entry needs at least its own four length bytes, so 100 bytes left allow 25 entries at
    // most. This also bounds the loop below.
    if (!take32(entries) || entries > (comment.size() - pos) / 4) return false;
    for (uint32_t i = 0; i < entries; ++i) {
        if (!take32(length) || length > comment.size() - pos) return false;
        pos += length;
    }
    return true;
}

AudioClipPtr DecodeOgg(std::string_view bytes, const std::string& name) {
    // The decoder takes the length as an int.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return nullptr;
    if (!OggCommentHeaderSane(bytes)) {
        Log::Warning("sound " + name + ": damaged Ogg Vorbis headers");
        return nullptr;
    }
    // The decoder works inside a buffer of ours: its own heap use leaks on some error paths, and
    // a buffer also caps what a hostile stream can make it allocate.
    int error = 0;
    stb_vorbis* vorbis = nullptr;
    // The decoder's state lies inside this buffer, so it must live until stb_vorbis_close.
    std::vector<char> arena;
    // Tries 512 KiB first, and 8 MiB only if the decoder reports that it ran out of memory; any
    // other error would just come back with the larger buffer.
    for (size_t arenaSize : {size_t(512) << 10, size_t(8) << 20}) {
        arena.assign(arenaSize, 0);
        stb_vorbis_alloc alloc{arena.data(), static_cast<int>(arena.size())};
        vorbis = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<int>(bytes.size()), &error, &alloc);
        if (vorbis || error != VORBIS_outofmem) break;
    }
    if (!vorbis) {
        Log::Warning("sound " + name + ": not a readable Ogg Vorbis stream (error " + std::to_string(error) +
                     ")");
        return nullptr;
    }
    stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->channels = info.channels;
    clip->sampleRate = static_cast<int>(info.sample_rate);
    bool ok =
        info.channels >= 1 && info.channels <= 8 && info.sample_rate >= 1000 && info.sample_rate <= 192000;
    // Counts the samples of all channels together, as clip->samples does: at 48000 Hz in stereo,
    // each second allows 96000.
    const size_t limit =
        ok ? static_cast<size_t>(kMaxSoundSeconds * static_cast<float>(info.sample_rate)) * info.channels : 0;
    float buffer[4096];
    while (ok) {
        // 4096 is the room in floats, while the result counts frames: in stereo at most 2048 a
        // call, hence the multiplication by channels when they are appended.
        int frames = stb_vorbis_get_samples_float_interleaved(vorbis, info.channels, buffer, 4096);
        if (frames <= 0) break;
        clip->samples.insert(clip->samples.end(), buffer,
                             buffer + static_cast<size_t>(frames) * info.channels);
        // Tested after each block, so an overlong stream is given up at most one block past the
        // limit.
        if (clip->samples.size() > limit) ok = false;
    }
    // Must be read before the decoder is closed.
    int streamError = stb_vorbis_get_error(vorbis);
    stb_vorbis_close(vorbis);
    if (!ok || clip->samples.empty() ||
        (streamError != VORBIS__no_error && streamError != VORBIS_need_more_data)) {
        Log::Warning("sound " + name + ": damaged or unsupported Ogg Vorbis data");
        return nullptr;
    }
    return clip;
}

AudioClipPtr DecodeWav(std::string_view bytes, const std::string& name) {
    auto fail = [&](const char* why) {
        Log::Warning("sound " + name + ": " + why);
        return AudioClipPtr();
    };
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    int format = 0, channels = 0, rate = 0, bits = 0;
    const unsigned char* pcm = nullptr;
    size_t pcmSize = 0;
    // Starts after the 12 bytes of RIFF, size and WAVE, which DecodeSound has already found to be
    // there. Each chunk has a four-byte name and a four-byte size before its body.
    for (size_t pos = 12; pos + 8 <= size;) {
        uint32_t chunkSize = Le32(data + pos + 4);
        const unsigned char* body = data + pos + 8;
        size_t available = size - pos - 8;
        if (std::memcmp(data + pos, "fmt ", 4) == 0) {
            if (chunkSize < 16 || available < 16) return fail("short format chunk");
            format = Le16(body);
            channels = Le16(body + 2);
            // A rate too large for int turns negative here and is refused by the range check
            // below.
            rate = static_cast<int>(Le32(body + 4));
            bits = Le16(body + 14);
            // The extensible form keeps the actual format code in the first two bytes of its
            // subformat field, at offset 24.
            if (format == 0xFFFE && chunkSize >= 40 && available >= 40)
                format = Le16(body + 24);  // extensible
        } else if (std::memcmp(data + pos, "data", 4) == 0) {
            // The search ends here, so the format chunk has to come first; otherwise channels is
            // still 0 and the file is refused.
            pcm = body;
            pcmSize = chunkSize <= available ? chunkSize : available;  // a cut-off file keeps what is there
            break;
        }
        if (chunkSize > available) break;
        // Chunks are padded to an even length: a body of 5 bytes moves pos on by 8 + 5 + 1 = 14.
        pos += 8 + size_t(chunkSize) + (chunkSize & 1);
    }
    if (!pcm) return fail("no format or data chunk");
    if (channels < 1 || channels > 8 || rate < 1000 || rate > 192000)
        return fail("unsupported channel count or rate");
    const bool isFloat = format == 3 && bits == 32;
    const bool isPcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (!isFloat && !isPcm) return fail("unsupported sample format");
    const size_t bytesPerSample = static_cast<size_t>(bits / 8);
    // Drops an incomplete last frame: 1003 bytes of 16-bit stereo are 501 samples, or 250 whole
    // frames, so count is 500.
    const size_t count = pcmSize / bytesPerSample / channels * channels;
    if (count == 0) return fail("no samples");
    if (count / channels > static_cast<size_t>(kMaxSoundSeconds * static_cast<float>(rate)))
        return fail("too long");
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->channels = channels;
    clip->sampleRate = rate;
    clip->samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = pcm + i * bytesPerSample;
        float value = 0.0f;
        if (isFloat) {
            uint32_t raw = Le32(p);
            std::memcpy(&value, &raw, 4);
            // A NaN would pass through the clamp below unchanged, as both its comparisons are
            // false.
            if (!std::isfinite(value)) value = 0.0f;
            value = value < -1.0f ? -1.0f : value > 1.0f ? 1.0f : value;
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -1 and 255 about
            // 0.992.
            value = (static_cast<int>(p[0]) - 128) / 128.0f;
        } else if (bits == 16) {
            value = static_cast<int16_t>(Le16(p)) / 32768.0f;
        } else if (bits == 24) {
            // The three bytes go into the top of the word so that their sign bit becomes its sign
            // bit; shifting back down then extends it. FF FF FF gives -1.
            int32_t v = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
            value = static_cast<float>(v) / 8388608.0f;
        } else {
            // Divided as a double, which holds all 32 bits, so rounding happens once, in the cast
            // to float.
            value = static_cast<float>(static_cast<int32_t>(Le32(p)) / 2147483648.0);
        }
        clip->samples[i] = value;
    }
    return clip;
}

}  // namespace

std::shared_ptr<const Texture> DecodeImage(std::string_view bytes, const std::string& name) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        Log::Warning("image " + name + ": empty or too large");
        return nullptr;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, components = 0;
    // Reads only the header, so an oversized image is refused before memory for its pixels is
    // allocated.
    if (!stbi_info_from_memory(data, length, &width, &height, &components) || width <= 0 || height <= 0 ||
        width > kMaxImageSide || height > kMaxImageSide) {
        Log::Warning("image " + name + ": not a PNG of a supported size");
        return nullptr;
    }
    // The 4 asks for RGBA whatever the file holds; components still receives the file's own
    // channel count, so it must not be used to size the pixel data.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &components, 4);
    if (!pixels) {
        Log::Warning("image " + name + ": cannot decode (" + stbi_failure_reason() + ")");
        return nullptr;
    }
    Texture texture;
    texture.name = name;
    texture.width = width;
    texture.height = height;
    // Widened to size_t before multiplying, so that the byte count isn't computed in int. The
    // pixels are copied because stb_image's buffer is freed next.
    texture.rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return MakeTexture(std::move(texture));
}

AudioClipPtr DecodeSound(std::string_view bytes, const std::string& name) {
    if (bytes.size() >= 4 && bytes.substr(0, 4) == "OggS") return DecodeOgg(bytes, name);
    // Bytes 4 to 7 hold the RIFF size and are not compared; DecodeWav goes by the real length of
    // the input instead.
    if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE")
        return DecodeWav(bytes, name);
    Log::Warning("sound " + name + ": neither Ogg Vorbis nor WAV");
    return nullptr;
}

}  // namespace tp
