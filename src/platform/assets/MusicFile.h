// The music loop: "<asset folder>/music/bgm.ogg", a plain Ogg Vorbis file beside the start archive rather
// than inside it, so that the web game, whose players mostly keep the music off, fetches it only when the
// music is switched on.
#pragma once

#include <string>

#include "platform/audio/AudioClip.h"

namespace tp::MusicFile {

// "<assetPath>/music/bgm.ogg".
std::string PathFor(const std::string& assetPath);
// The decoded loop, or nullptr and one warning when the file is missing or cannot be decoded.
AudioClipPtr Open(const std::string& assetPath);

}  // namespace tp::MusicFile
