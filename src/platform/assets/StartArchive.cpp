/*
 * Turns an opened archive into lookups by name for sprites, sounds and the font. ReadManifest
 * fills the name maps once, before FromArchive hands the object out, and the const getters rely on
 * that. Sprite and Sound look in their cache first, then in the manifest map, and only then read
 * and decode the entry. The caches are mutable and filled without a lock, so these getters need
 * calls from one thread at a time.
 */
#include "platform/assets/StartArchive.h"

#include <cmath>

#include "platform/JsonText.h"
#include "platform/Log.h"
#include "platform/assets/Decode.h"

namespace tp {
namespace {

bool FiniteNumber(const Json& value) {
    return value.is_number() && std::isfinite(value.get<double>());
}

}  // namespace

std::string StartArchive::PathFor(const std::string& assetPath) {
    return assetPath + "/Videos/tutorialVideo.mp4";
}

std::unique_ptr<StartArchive> StartArchive::Open(const std::string& assetPath) {
    return FromArchive(Archive::Open(PathFor(assetPath), kByteOffset));
}

// A null archive passes through as null, which is how a failed Archive::Open reaches the caller of
// Open.
std::unique_ptr<StartArchive> StartArchive::FromArchive(std::unique_ptr<Archive> archive) {
    if (!archive) return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<StartArchive> start(new StartArchive(std::move(archive)));
    if (!start->ReadManifest()) return nullptr;
    return start;
}

// Fails only when the entry cannot be read, does not parse or is not an object. A section that is
// absent or of the wrong type leaves its map empty, and a sprite without a text "file" is dropped
// while the others stay.
bool StartArchive::ReadManifest() {
    auto text = archive_->Read("ui.json");
    if (!text) return false;
    auto parsed = ParseJson(*text);
    if (!parsed || !parsed->is_object()) {
        Log::Warning("start archive " + archive_->Label() + ": malformed ui.json");
        return false;
    }
    Json& json = *parsed;
    if (json.contains("sprites") && json["sprites"].is_object()) {
        for (const auto& [name, value] : json["sprites"].items()) {
            if (!value.is_object() || !value.contains("file") || !value["file"].is_string()) continue;
            SpriteInfo info;
            info.file = value["file"].get<std::string>();
            // Zero, negative and non-numeric values leave the default of 1 in place.
            if (value.contains("pixelsPerUnit") && FiniteNumber(value["pixelsPerUnit"]) &&
                value["pixelsPerUnit"].get<double>() > 0)
                info.pixelsPerUnit = value["pixelsPerUnit"].get<float>();
            if (value.contains("border") && value["border"].is_array() && value["border"].size() == 4) {
                // Each side is checked by itself: [4, "x", 4, 4] gives 4, 0, 4, 4. An array of
                // another length is ignored whole.
                for (int i = 0; i < 4; ++i)
                    if (FiniteNumber(value["border"][i])) info.border[i] = value["border"][i].get<float>();
            }
            if (value.contains("pivot") && value["pivot"].is_array() && value["pivot"].size() == 2) {
                for (int i = 0; i < 2; ++i)
                    if (FiniteNumber(value["pivot"][i])) info.pivot[i] = value["pivot"][i].get<float>();
            }
            sprites_[name] = info;
        }
    }
    if (json.contains("sounds") && json["sounds"].is_object()) {
        for (const auto& [name, value] : json["sounds"].items())
            if (value.is_string()) sounds_[name] = value.get<std::string>();
    }
    if (json.contains("font") && json["font"].is_string()) fontEntry_ = json["font"].get<std::string>();
    return true;
}

std::vector<std::string> StartArchive::SpriteNames() const {
    std::vector<std::string> names;
    for (const auto& [name, info] : sprites_) names.push_back(name);
    return names;
}

std::vector<std::string> StartArchive::SoundNames() const {
    std::vector<std::string> names;
    for (const auto& [name, entry] : sounds_) names.push_back(name);
    return names;
}

SpritePtr StartArchive::Sprite(const std::string& name) const {
    if (auto cached = spriteCache_.find(name); cached != spriteCache_.end()) return cached->second;
    auto info = sprites_.find(name);
    if (info == sprites_.end()) {
        Log::Warning("start archive: no sprite " + name);
        return nullptr;
    }
    auto bytes = archive_->Read(info->second.file);
    auto texture = bytes ? DecodeImage(*bytes, name) : nullptr;
    // A failure is not cached, so the next call for this name reads and decodes again.
    if (!texture) return nullptr;
    // Copies what MakeSprite returns into a new object, so the manifest's scale, pivot and border
    // can be set before the cache shares it.
    auto sprite = std::make_shared<tp::Sprite>(*MakeSprite(texture, name));
    sprite->pixelsPerUnit = info->second.pixelsPerUnit;
    sprite->pivot = {info->second.pivot[0], info->second.pivot[1]};
    for (int i = 0; i < 4; ++i) sprite->border[i] = info->second.border[i];
    spriteCache_[name] = sprite;
    return sprite;
}

AudioClipPtr StartArchive::Sound(const std::string& name) const {
    if (auto cached = soundCache_.find(name); cached != soundCache_.end()) return cached->second;
    auto entry = sounds_.find(name);
    if (entry == sounds_.end()) {
        Log::Warning("start archive: no sound " + name);
        return nullptr;
    }
    auto bytes = archive_->Read(entry->second);
    auto clip = bytes ? DecodeSound(*bytes, name) : nullptr;
    if (clip) soundCache_[name] = clip;
    return clip;
}

// Nothing is kept here: each call reads the font entry from the archive again.
std::optional<std::string> StartArchive::FontBytes() const {
    if (fontEntry_.empty()) {
        Log::Warning("start archive: no font listed");
        return std::nullopt;
    }
    return archive_->Read(fontEntry_);
}

}  // namespace tp
