// The start archive: "<asset folder>/Videos/tutorialVideo.mp4", zip data from byte 2 on. Its
// "ui.json" names the interface sprites (with pixels per unit, nine-slice borders and pivots),
// the sound effects by their game names and the font. (The music loop is a file of its own: MusicFile.)
// Pictures and sounds are decoded on first use and kept.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/archive/Archive.h"
#include "platform/audio/AudioClip.h"
#include "platform/render/Texture.h"

namespace tp {

class StartArchive {
public:
    static constexpr uint64_t kByteOffset = 2;

    // "<assetPath>/Videos/tutorialVideo.mp4".
    static std::string PathFor(const std::string& assetPath);
    // nullptr (and one log line) when the file or its "ui.json" is missing or unreadable.
    static std::unique_ptr<StartArchive> Open(const std::string& assetPath);
    static std::unique_ptr<StartArchive> FromArchive(std::unique_ptr<Archive> archive);

    const Archive& Files() const { return *archive_; }

    std::vector<std::string> SpriteNames() const;
    // Sound effect names ("buttonClick", "tileClick", ...).
    std::vector<std::string> SoundNames() const;

    // nullptr (one log line) when unknown or undecodable.
    SpritePtr Sprite(const std::string& name) const;
    // A sound effect by name.
    AudioClipPtr Sound(const std::string& name) const;
    // The font file (TrueType) bytes.
    std::optional<std::string> FontBytes() const;

private:
    struct SpriteInfo {
        std::string file;
        float pixelsPerUnit = 1.0f;
        float border[4] = {0, 0, 0, 0};
        float pivot[2] = {0.5f, 0.5f};
    };
    explicit StartArchive(std::unique_ptr<Archive> archive) : archive_(std::move(archive)) {}
    bool ReadManifest();

    std::unique_ptr<Archive> archive_;
    std::map<std::string, SpriteInfo> sprites_;
    std::map<std::string, std::string> sounds_;  // name -> entry
    std::string fontEntry_;
    mutable std::map<std::string, SpritePtr> spriteCache_;
    mutable std::map<std::string, AudioClipPtr> soundCache_;
};

}  // namespace tp
