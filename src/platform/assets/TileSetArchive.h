// A tile-set archive: "<asset folder>/sets/set<N>" (N from 1), zip data from byte 6 on. Its entry
// "TileSet (N)" is a JSON object {"theme": text, "faceUnits": number, "faces": [entry names]}
// listing the face pictures in face order; face n of the set is faces[n].
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/archive/Archive.h"
#include "platform/render/Texture.h"

namespace tp {

class TileSetArchive {
public:
    static constexpr uint64_t kByteOffset = 6;
    static constexpr int kSetCount = 19;

    // "<assetPath>/sets/set<number>".
    static std::string PathFor(const std::string& assetPath, int number);
    // Opens set `number` (1 .. kSetCount); nullptr (and one log line) when out of range or unreadable.
    static std::unique_ptr<TileSetArchive> Open(const std::string& assetPath, int number);
    // Over an archive already opened (tests, the web build's preloaded bytes).
    static std::unique_ptr<TileSetArchive> FromArchive(std::unique_ptr<Archive> archive, int number);

    int Number() const { return number_; }
    // "TileSet (N)".
    std::string ListingName() const;
    const Archive& Files() const { return *archive_; }

    // The face entry names in face order, and the theme; nullopt when the listing is missing or malformed.
    std::optional<std::vector<std::string>> FaceNames() const;
    std::string Theme() const;

    // Every face decoded, in face order. All or nothing: one missing or damaged face gives nullopt,
    // since faces are dealt by their position in this list.
    std::optional<std::vector<SpritePtr>> LoadFaces() const;

private:
    TileSetArchive(std::unique_ptr<Archive> archive, int number)
        : archive_(std::move(archive)), number_(number) {}
    struct Listing {
        std::string theme;
        float faceUnits = 100.0f;
        std::vector<std::string> faces;
    };
    std::optional<Listing> ReadListing() const;

    std::unique_ptr<Archive> archive_;
    int number_;
};

}  // namespace tp
