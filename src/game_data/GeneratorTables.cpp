/*
 * Reads the three lists the level generator draws from out of one JSON text and checks them as a
 * unit: one bad list makes Parse return nullopt. BuiltIn runs Parse once on the embedded text and
 * serves the stored result from then on.
 */
#include "game_data/GeneratorTables.h"

#include "game_data/BuiltInLevels.h"
#include "game_data/JsonRead.h"
#include "game_data/Movements.h"
#include "platform/Log.h"

namespace tp {

namespace {
// Accepts values from 0 to maxValue inclusive, so a movement of 7 fails when kMaxMovement is 6.
// Entries read before a bad one stay in out; Parse drops the whole object then.
template <typename Enum>
bool ReadTable(const json_read::Json& doc, const char* key, int32_t maxValue, std::vector<Enum>& out) {
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_array() || it->empty()) return false;
    for (const auto& v : *it) {
        int32_t value = 0;
        if (!json_read::AsInt32(v, value) || value < 0 || value > maxValue) return false;
        out.push_back(static_cast<Enum>(value));
    }
    return true;
}
}  // namespace

std::optional<GeneratorTables> GeneratorTables::Parse(std::string_view json) {
    auto doc = json_read::ParseDocument(json);
    if (!doc || !doc->is_object()) return std::nullopt;
    GeneratorTables t;
    if (!ReadTable(*doc, "levelTypes", static_cast<int32_t>(LevelType::LevelType9), t.levelTypes) ||
        !ReadTable(*doc, "movements", kMaxMovement, t.movements) ||
        !ReadTable(*doc, "movementsClassic", kMaxMovement, t.movementsClassic))
        return std::nullopt;
    return t;
}

const GeneratorTables& GeneratorTables::BuiltIn() {
    static const GeneratorTables tables = [] {
        if (auto t = Parse(BuiltInLevels::GeneratorTablesText())) return *t;
        // The build checks the tables; this keeps the generator usable should they ever be broken.
        Log::Error("built-in generator tables are unreadable; using one entry each");
        // Filled directly, without Parse, with one entry per list, because the generator indexes
        // into them.
        return GeneratorTables{{LevelType::LevelType1}, {Movement::no}, {Movement::no}};
    }();
    return tables;
}

}  // namespace tp
