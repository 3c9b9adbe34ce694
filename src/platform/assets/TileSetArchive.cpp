/*
 * Serves the face pictures of one numbered tile set in the order of its listing. FaceNames, Theme
 * and LoadFaces all start from ReadListing, so each call reads and parses the listing anew and
 * nothing is cached. The set number also forms the listing's entry name, so FromArchive must be
 * given the number that belongs to its archive.
 */
#include "platform/assets/TileSetArchive.h"

#include "platform/JsonText.h"
#include "platform/Log.h"
#include "platform/assets/Decode.h"

namespace tp {

std::string TileSetArchive::PathFor(const std::string& assetPath, int number) {
    return assetPath + "/sets/set" + std::to_string(number);
}

std::unique_ptr<TileSetArchive> TileSetArchive::Open(const std::string& assetPath, int number) {
    if (number < 1 || number > kSetCount) {
        Log::Warning("tile set " + std::to_string(number) + ": no such set");
        return nullptr;
    }
    auto archive = Archive::Open(PathFor(assetPath, number), kByteOffset);
    if (!archive) return nullptr;
    return FromArchive(std::move(archive), number);
}

// Neither the number nor the listing is checked here; a missing listing shows only when a later
// call reads it.
std::unique_ptr<TileSetArchive> TileSetArchive::FromArchive(std::unique_ptr<Archive> archive, int number) {
    if (!archive) return nullptr;
    return std::unique_ptr<TileSetArchive>(new TileSetArchive(std::move(archive), number));
}

std::string TileSetArchive::ListingName() const {
    return "TileSet (" + std::to_string(number_) + ")";
}

// Only "faces" is required, and an empty array counts as valid. A missing or mistyped theme or
// faceUnits keeps its default.
std::optional<TileSetArchive::Listing> TileSetArchive::ReadListing() const {
    auto text = archive_->Read(ListingName());
    if (!text) return std::nullopt;
    auto parsed = ParseJson(*text);
    if (!parsed || !parsed->is_object() || !parsed->contains("faces") || !(*parsed)["faces"].is_array()) {
        Log::Warning("tile set " + archive_->Label() + ": malformed " + ListingName());
        return std::nullopt;
    }
    Json& json = *parsed;
    Listing listing;
    if (json.contains("theme") && json["theme"].is_string()) listing.theme = json["theme"].get<std::string>();
    if (json.contains("faceUnits") && json["faceUnits"].is_number()) {
        float units = json["faceUnits"].get<float>();
        // LoadFaces divides by this value, so zero must not get in; NaN fails both comparisons and
        // leaves 100.
        if (units > 0.0f && units < 1e6f) listing.faceUnits = units;
    }
    for (const auto& face : json["faces"]) {
        // Skipping a bad entry would shift the later faces: in ["a", 5, "b"], "b" would become
        // face 1 instead of 2.
        if (!face.is_string()) {
            Log::Warning("tile set " + archive_->Label() + ": malformed " + ListingName());
            return std::nullopt;
        }
        listing.faces.push_back(face.get<std::string>());
    }
    return listing;
}

std::optional<std::vector<std::string>> TileSetArchive::FaceNames() const {
    auto listing = ReadListing();
    if (!listing) return std::nullopt;
    return listing->faces;
}

// An unreadable listing and one without a theme both give empty text.
std::string TileSetArchive::Theme() const {
    auto listing = ReadListing();
    return listing ? listing->theme : std::string();
}

std::optional<std::vector<SpritePtr>> TileSetArchive::LoadFaces() const {
    auto listing = ReadListing();
    if (!listing) return std::nullopt;
    std::vector<SpritePtr> faces;
    faces.reserve(listing->faces.size());
    for (const auto& entry : listing->faces) {
        auto bytes = archive_->Read(entry);
        auto texture = bytes ? DecodeImage(*bytes, entry) : nullptr;
        if (!texture) {
            Log::Warning("tile set " + archive_->Label() + ": face " + entry + " unusable, set not loaded");
            return std::nullopt;
        }
        auto sprite = std::make_shared<Sprite>(*MakeSprite(texture, entry));
        // Scales by pixel width so that faces of different resolutions span the same units: 256
        // pixels over 100 units gives 2.56 pixels per unit.
        sprite->pixelsPerUnit = static_cast<float>(texture->width) / listing->faceUnits;
        faces.push_back(std::move(sprite));
    }
    return faces;
}

}  // namespace tp
