// Decoding of packed assets: PNG pictures into textures and sounds (Ogg Vorbis or WAV) into clips.
// Damaged or hostile bytes give nullptr and one log line, never a crash.
#pragma once

#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/render/Texture.h"

namespace tp {

// Pictures larger than this on either side are refused (a hostile header could ask for gigabytes).
inline constexpr int kMaxImageSide = 4096;
// Sounds longer than this are refused.
inline constexpr float kMaxSoundSeconds = 600.0f;

// PNG bytes -> straight-alpha RGBA texture named `name`.
std::shared_ptr<const Texture> DecodeImage(std::string_view bytes, const std::string& name);

// Ogg Vorbis ("OggS") or RIFF WAVE (PCM 8/16/24/32-bit or 32-bit float) -> clip named `name`.
AudioClipPtr DecodeSound(std::string_view bytes, const std::string& name);

}  // namespace tp
