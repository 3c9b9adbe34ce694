/*
 * Turns enciphered JSON into one array of level records per mode and hands out records by level
 * number, generating random ones when the number lies past the end. Load takes text from the file
 * or the built-in copy, passes it through ReadDocument and Bound, and then replaces the mode's
 * array. Lookup, LookupPlayable and Store work on that array in memory, so Load normally runs
 * first; without an array a lookup gives an empty record. Generated entries depend on the entry
 * before them and on a pool of tile sets that the caller owns and that shrinks from call to call.
 */
#include "game_data/LevelCatalogue.h"

#include <algorithm>

#include "game_data/BuiltInLevels.h"
#include "game_data/Crypt.h"
#include "game_data/JsonRead.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/storage/Files.h"

namespace tp {

using json_read::Json;
using Access = LevelDocumentAccess;

namespace {

// The reader carries on past a bad value, so out may be partly filled when this returns false. An
// element that is not an object also fails, through ok(). Keys that are missing leave their
// optionals empty, which LevelUnitToJson relies on to write back the same set of keys.
bool ReadLevelUnit(const Json& element, LevelUnitData& out) {
    json_read::ObjectReader r(element);
    r.EnumValue("levelType", out.levelType);
    r.Int("assetType", out.assetType);
    r.OptInt("movement", Access::movement(out));
    r.OptInt("bombCnt", Access::bombCnt(out));
    r.OptInt("maxAssetType", Access::maxAssetType(out));
    r.OptInt("column", Access::column(out));
    r.OptInt("row", Access::row(out));
    return r.ok();
}

// Goes through LevelDocumentAccess instead of the plain accessors, which return a value even where
// none is stored; using those would turn defaults into stored values.
Json LevelUnitToJson(const LevelUnitData& r) {
    Json j = Json::object();
    j["levelType"] = static_cast<int32_t>(r.levelType);
    j["assetType"] = r.assetType;
    if (Access::movement(r)) j["movement"] = *Access::movement(r);
    if (Access::bombCnt(r)) j["bombCnt"] = *Access::bombCnt(r);
    if (Access::maxAssetType(r)) j["maxAssetType"] = *Access::maxAssetType(r);
    if (Access::column(r)) j["column"] = *Access::column(r);
    if (Access::row(r)) j["row"] = *Access::row(r);
    return j;
}

// One generated entry, drawing in the fixed order: mode settings, bombs, then the tile set.
LevelUnitData GenerateEntry(const std::vector<LevelUnitData>& built, int32_t i, int32_t n, GameMode mode,
                            const GeneratorTables& tables, std::vector<int32_t>& pool) {
    LevelUnitData e;
    if (mode == GameMode::Classic) {
        const auto& moves = tables.movementsClassic;
        const int32_t k = Random::Range(0, static_cast<int32_t>(moves.size()));
        e.movement(moves.empty() ? 0 : static_cast<int32_t>(moves[static_cast<size_t>(k)]));
        int32_t c = 0, r = 0;
        // The board has (c - 2) * (r - 2) interior cells, and taking 2 from both sides keeps the
        // parity of the product, so testing c * r is enough: 7 x 8 passes and leaves 5 * 6 = 30
        // cells, 7 x 9 is drawn again. The limit of 400 draws guarantees an end; the last pair
        // drawn is kept if it is reached.
        for (int draw = 0; draw < 400; ++draw) {
            c = Random::Range(7, 10);
            r = Random::Range(7, 11);
            if ((c * r) % 2 == 0) break;
        }
        // Tests n, the level asked for, not i, the entry being made. Growing from 20 entries up to
        // level 35 therefore uses the wider range for entries 20 to 35 alike.
        e.maxAssetType(n > 30 ? Random::Range(10, 15) : 10);
        e.column(c);
        e.row(r);
    } else {
        // The range of layouts climbs within each run of 15 levels and then starts over. For i =
        // 27, m is 12 and lo is 3, so the simplest three layouts are out of the draw; for i = 30,
        // m is 0 again. A draw past the end of the table takes its last entry.
        const int32_t m = i % 15;
        const int32_t lo = m <= 9 ? 0 : m - 9;
        const int32_t a = Random::Range(lo, m);
        const int32_t last = static_cast<int32_t>(tables.levelTypes.size()) - 1;
        e.levelType =
            last < 0 ? LevelType::LevelType1 : tables.levelTypes[static_cast<size_t>(std::min(a, last))];
        const auto& moves = tables.movements;
        const int32_t k = Random::Range(0, static_cast<int32_t>(moves.size()));
        e.movement(moves.empty() ? 0 : static_cast<int32_t>(moves[static_cast<size_t>(k)]));
    }

    // Below 80 bombCnt stays absent instead of being set to 0, so the written document omits the
    // key.
    const int32_t x = Random::Range(0, 101);
    if (x >= 80 && x <= 89)
        e.bombCnt(1);
    else if (x >= 90)
        e.bombCnt(2);

    // Tile sets are drawn without replacement, so one does not come back until the pool runs out.
    // The refill leaves out the set of the entry just before, which prevents the same set twice in
    // a row across the refill; entry 0 has no predecessor and leaves out 11 instead.
    if (pool.empty()) {
        const int32_t previous = i > 0 ? built[static_cast<size_t>(i - 1)].assetType : 11;
        for (int32_t s = 0; s < LevelCatalogue::TILE_SET_COUNT; ++s)
            if (s != previous) pool.push_back(s);
    }
    const int32_t k = Random::Range(0, static_cast<int32_t>(pool.size()));
    e.assetType = pool[static_cast<size_t>(k)];
    pool.erase(pool.begin() + k);
    return e;
}

}  // namespace

namespace LevelDocument {

std::optional<LevelData> Parse(std::string_view json) {
    auto doc = json_read::ParseDocument(json);
    if (!doc || !doc->is_object()) return std::nullopt;
    LevelData data;
    auto it = doc->find("levelDataArr");
    // A missing or null array is a valid document without a catalogue, unlike an array of the
    // wrong type, which fails. Load treats the two differently: the first clears the mode's
    // catalogue, the second keeps the old one.
    if (it == doc->end() || it->is_null()) return data;
    if (!it->is_array()) return std::nullopt;
    std::vector<LevelUnitData> arr;
    arr.reserve(it->size());
    for (const Json& element : *it) {
        // One unreadable element rejects the whole document. Skipping it would shift the later
        // records, whose position is their level number.
        LevelUnitData record;
        // A null element reads as an empty record, as an absent object would.
        if (!element.is_null() && !ReadLevelUnit(element, record)) return std::nullopt;
        arr.push_back(record);
    }
    data.levelDataArr = std::move(arr);
    return data;
}

std::string Write(const LevelData& data, bool pretty) {
    if (!data.levelDataArr) return R"({"levelDataArr":null})";
    if (!pretty) {
        Json arr = Json::array();
        for (const auto& r : *data.levelDataArr) arr.push_back(LevelUnitToJson(r));
        Json doc = Json::object();
        doc["levelDataArr"] = std::move(arr);
        return doc.dump();
    }
    std::string out = "{\"levelDataArr\": [\n";
    for (size_t k = 0; k < data.levelDataArr->size(); ++k) {
        out += "  " + LevelUnitToJson((*data.levelDataArr)[k]).dump();
        // JSON allows no comma after the last element, so that line ends with a bare newline. An
        // empty array skips the loop and still gives a valid document.
        out += k + 1 < data.levelDataArr->size() ? ",\n" : "\n";
    }
    out += "]}\n";
    return out;
}

std::string DescribeLevel(const LevelUnitData& r) {
    Json j = Json::object();
    j["levelType"] = static_cast<int32_t>(r.levelType);
    j["assetType"] = r.assetType;
    j["movement"] = r.movement();
    j["bombCnt"] = r.bombCnt();
    j["maxAssetType"] = r.maxAssetType();
    j["column"] = r.column();
    j["row"] = r.row();
    return j.dump();
}

}  // namespace LevelDocument

bool IsDealableClassicGrid(const LevelUnitData& record) {
    const int64_t cells = static_cast<int64_t>(record.column() - 2) * (record.row() - 2);
    // The side tests are needed beside the parity: -4 x -4 gives -6 * -6 = 36, an even count for a
    // grid that cannot exist. 5 x 4 passes with 3 * 2 = 6 cells, 5 x 5 fails with 9.
    return record.column() > 2 && record.row() > 2 && cells % 2 == 0;
}

bool HasUsableClassicGrid(const LevelUnitData& record) {
    // The side tests come first so that the product is formed for positive factors alone. 3 x 3
    // leaves one cell and fails; 5 x 5 passes here although IsDealableClassicGrid refuses it.
    return record.column() > 2 && record.row() > 2 &&
           static_cast<int64_t>(record.column() - 2) * (record.row() - 2) >= 2;
}

std::string LevelCatalogue::FilePath(GameMode mode, const std::string& persistentDataPath) {
    return persistentDataPath + (mode == GameMode::Classic ? "/logo2.png" : "/logo.png");
}

std::string_view LevelCatalogue::BuiltInText(GameMode mode) {
    return mode == GameMode::Classic ? BuiltInLevels::ClassicCatalogueText()
                                     : BuiltInLevels::LinkCatalogueText();
}

std::optional<LevelData> LevelCatalogue::ReadDocument(std::string_view cipherText) {
    auto plain = Crypt::Decrypt(cipherText);
    if (!plain) return std::nullopt;
    return LevelDocument::Parse(*plain);
}

size_t LevelCatalogue::Bound(std::vector<LevelUnitData>& records) {
    size_t changed = 0;
    // Level numbers start at 0, so the highest one needs kMaxLevelNumber + 1 entries. Records cut
    // off here count as changed too.
    if (records.size() > static_cast<size_t>(kMaxLevelNumber) + 1) {
        changed += records.size() - (static_cast<size_t>(kMaxLevelNumber) + 1);
        records.resize(static_cast<size_t>(kMaxLevelNumber) + 1);
    }
    // Returns whether it changed the value. An absent value stays absent, so the record keeps its
    // default.
    auto atMost = [](std::optional<int32_t>& v, int32_t lo, int32_t hi) {
        if (!v || (*v >= lo && *v <= hi)) return false;
        v = std::clamp(*v, lo, hi);
        return true;
    };
    for (LevelUnitData& r : records) {
        // Only the upper side of a grid: a grid too small to deal is replaced when it is played.
        const bool column = atMost(Access::column(r), INT32_MIN, kMaxGridSide);
        const bool row = atMost(Access::row(r), INT32_MIN, kMaxGridSide);
        const bool bombs = atMost(Access::bombCnt(r), 0, kMaxBombCnt);
        // All three calls have run by now; joining them directly with || would skip the later ones
        // after the first change. A record counts once, however many of its values were bounded: a
        // 40 x 50 grid becomes 32 x 32 and adds 1.
        if (column || row || bombs) ++changed;
    }
    return changed;
}

LevelCatalogue::LoadResult LevelCatalogue::Load(GameMode mode, const std::string& filePath,
                                                std::optional<std::string_view> builtInText) {
    const char* modeName = mode == GameMode::Classic ? "Classic" : "Link";
    if (const auto size = Files::Size(filePath); size && *size > kMaxDocumentBytes) {
        Log::Warning(std::string(modeName) + " level catalogue file holds " + std::to_string(*size) +
                     " bytes, more than any catalogue; keeping the previous one");
        return LoadResult::Unreadable;
    }
    // A failed read becomes an empty text and so takes the same path to the built-in copy as an
    // empty file. The size limit is passed again, since the check above does nothing when the size
    // is unknown.
    std::string text = Files::ReadAll(filePath, kMaxDocumentBytes).value_or(std::string());
    LoadResult source = LoadResult::FromFile;
    if (text.empty() && builtInText) {
        text = std::string(*builtInText);
        source = LoadResult::FromBuiltIn;
    }
    if (text.empty()) {
        CurrentLevelData(mode).reset();
        return LoadResult::NoSource;
    }
    auto doc = ReadDocument(text);
    if (!doc) {
        Log::Warning(std::string(modeName) + " level catalogue is unreadable; keeping the previous one");
        return LoadResult::Unreadable;
    }
    if (doc->levelDataArr) {
        if (const size_t bounded = Bound(*doc->levelDataArr))
            Log::Warning(std::string(modeName) + " level catalogue: " + std::to_string(bounded) +
                         " levels held counts beyond the game's bounds (grids up to " +
                         std::to_string(kMaxGridSide) + " x " + std::to_string(kMaxGridSide) + ", " +
                         std::to_string(kMaxBombCnt) + " bombs, " + std::to_string(kMaxLevelNumber) +
                         " levels); bounded to them");
    }
    // Reached after every check has passed, so a failed load cannot leave a half-replaced
    // catalogue.
    CurrentLevelData(mode) = std::move(doc->levelDataArr);
    return source;
}

LevelUnitData LevelCatalogue::Lookup(GameMode mode, int32_t currentLvIndex, const GeneratorTables& tables,
                                     std::optional<std::vector<int32_t>>& randomSetPoolList) {
    return Lookup(CurrentLevelData(mode), mode, currentLvIndex, tables, randomSetPoolList);
}

LevelUnitData LevelCatalogue::Lookup(std::optional<std::vector<LevelUnitData>>& catalogue, GameMode mode,
                                     int32_t currentLvIndex, const GeneratorTables& tables,
                                     std::optional<std::vector<int32_t>>& randomSetPoolList) {
    const int32_t n = currentLvIndex;
    if (!catalogue || n < 0) return LevelUnitData{};
    std::vector<LevelUnitData>& arr = *catalogue;
    // The level limit applies to growth alone; an entry already in the array is returned without
    // it.
    if (static_cast<size_t>(n) >= arr.size()) {
        if (n > kMaxLevelNumber) {
            Log::Warning("level " + std::to_string(n) + " is beyond the last level that can be generated");
            return LevelUnitData{};
        }
        if (!randomSetPoolList) randomSetPoolList.emplace();
        const auto oldLength = static_cast<int32_t>(arr.size());
        arr.reserve(static_cast<size_t>(n) + 1);
        // Entries are appended in order because GenerateEntry reads entry i - 1 to avoid repeating
        // its tile set. They stay in the array, so asking for the same level again gives the same
        // record.
        for (int32_t i = oldLength; i <= n; ++i)
            arr.push_back(GenerateEntry(arr, i, n, mode, tables, *randomSetPoolList));
    }
    return arr[static_cast<size_t>(n)];
}

LevelUnitData LevelCatalogue::LookupPlayable(GameMode mode, int32_t currentLvIndex,
                                             const GeneratorTables& tables,
                                             std::optional<std::vector<int32_t>>& randomSetPoolList) {
    LevelUnitData record = Lookup(mode, currentLvIndex, tables, randomSetPoolList);
    auto& catalogue = CurrentLevelData(mode);
    // Lookup has already grown the array where it could. An index still outside it means there is
    // no entry to replace, so the empty record goes back as it is.
    if (mode != GameMode::Classic || HasUsableClassicGrid(record) || !catalogue || currentLvIndex < 0 ||
        static_cast<size_t>(currentLvIndex) >= catalogue->size())
        return record;
    Log::Warning("Classic level " + std::to_string(currentLvIndex) + " has a " +
                 std::to_string(record.column()) + " x " + std::to_string(record.row()) +
                 " grid with no room for a pair; playing a generated level");
    if (!randomSetPoolList) randomSetPoolList.emplace();
    // Passing the level as both i and n makes it a single entry, built from its predecessor; later
    // entries stay untouched. Storing it keeps the replacement the same on the next lookup.
    record = GenerateEntry(*catalogue, currentLvIndex, currentLvIndex, mode, tables, *randomSetPoolList);
    (*catalogue)[static_cast<size_t>(currentLvIndex)] = record;
    return record;
}

bool LevelCatalogue::Store(GameMode mode, int32_t currentLvIndex, const LevelUnitData& record) {
    auto& catalogue = CurrentLevelData(mode);
    // Must precede the cast to size_t, where a negative index would become a huge one, and the
    // emplace, whose size it limits.
    if (currentLvIndex < 0 || currentLvIndex > kMaxLevelNumber) return false;
    const auto n = static_cast<size_t>(currentLvIndex);
    // For level 4 this makes five records, so the size test below passes for a new catalogue and
    // can fail just for one that existed before.
    if (!catalogue) catalogue.emplace(n + 1);
    if (n >= catalogue->size()) return false;
    (*catalogue)[n] = record;
    return true;
}

}  // namespace tp
