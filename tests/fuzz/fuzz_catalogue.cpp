// Fuzzes the catalogue reader with any document text, enciphered and plain, and looks the levels of a
// readable one up as the game does (growing it a little with the generator).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game_data/Crypt.h"
#include "game_data/GeneratorTables.h"
#include "game_data/LevelCatalogue.h"
#include "platform/Random.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    tp::Random::Seed(size);

    // As a catalogue file would hold it (any text, deciphered first) and as the plain JSON.
    (void)tp::LevelCatalogue::ReadDocument(input);
    auto doc = tp::LevelDocument::Parse(input);
    if (!doc) doc = tp::LevelCatalogue::ReadDocument(tp::Crypt::Encrypt(input));
    if (!doc) return 0;

    // What was read writes back to a document that reads the same.
    auto again = tp::LevelDocument::Parse(tp::LevelDocument::Write(*doc));
    if (!again || again->levelDataArr != doc->levelDataArr) std::abort();

    tp::LevelCatalogue catalogue;
    catalogue.levelData = *doc;
    catalogue.levelDataClassic = *doc;
    std::optional<std::vector<int32_t>> pool;
    const size_t length = doc->levelDataArr ? doc->levelDataArr->size() : 0;
    for (tp::GameMode mode : {tp::GameMode::Link, tp::GameMode::Classic}) {
        for (int32_t n : {0, 1, static_cast<int32_t>(length), static_cast<int32_t>(length) + 20}) {
            const tp::LevelUnitData r = catalogue.Lookup(mode, n, tp::GeneratorTables::BuiltIn(), pool);
            (void)tp::LevelDocument::DescribeLevel(r);
            (void)tp::IsDealableClassicGrid(r);
        }
        catalogue.Store(mode, 1, tp::LevelUnitData{});
    }
    return 0;
}
