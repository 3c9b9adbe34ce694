// The shared interface art, font and sounds of the scenes, read from the start archive of the asset folder
// (the music from its own file there, MusicFile).
// The start scene opens it; scene builders ask for sprites and clips by name. A missing archive or name gives
// nullptr (logged once): the scene still builds and plays, only without that picture or sound.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/render/Texture.h"

namespace tp {

class StartArchive;

namespace SceneAssets {
// Opens the start archive of `assetPath` (once; a second call with the same path does nothing).
bool Open(const std::string& assetPath);
bool IsOpen();
void Close();
SpritePtr Sprite(const std::string& name);
AudioClipPtr Sound(const std::string& name);
AudioClipPtr Music();
std::optional<std::string> FontBytes();
}  // namespace SceneAssets

}  // namespace tp
