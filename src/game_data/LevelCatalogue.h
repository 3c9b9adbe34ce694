// The level catalogues: one array of level records per mode, read from an enciphered JSON document (a
// file in the persistent data folder, else the text built into the game), grown by the generator when a
// level beyond the end is asked for, and changed in place by the level editor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game_data/GameTypes.h"
#include "game_data/GeneratorTables.h"

namespace tp {

// The catalogue document: element k of levelDataArr is level k; element 0 is never played.
// A null array (nullopt) means the mode has no catalogue.
struct LevelData {
    std::optional<std::vector<LevelUnitData>> levelDataArr;
};

namespace LevelDocument {
// Reads the JSON of a catalogue document (NUL characters after it end the input). nullopt when the
// text is not a document or a known key holds a value of the wrong type; unknown keys are ignored.
std::optional<LevelData> Parse(std::string_view json);
// Writes a document with the values that are present in each record (absent ones keep their default
// when read back). One element per line when `pretty`.
std::string Write(const LevelData& data, bool pretty = false);
// One record as a JSON object with all seven keys, each read through its accessor.
std::string DescribeLevel(const LevelUnitData& record);
}  // namespace LevelDocument

// Grants the document code access to the presence of the optional values.
struct LevelDocumentAccess {
    static std::optional<int32_t>& movement(LevelUnitData& r) { return r.movementV; }
    static std::optional<int32_t>& bombCnt(LevelUnitData& r) { return r.bombCntV; }
    static std::optional<int32_t>& maxAssetType(LevelUnitData& r) { return r.maxAssetTypeV; }
    static std::optional<int32_t>& column(LevelUnitData& r) { return r.columnV; }
    static std::optional<int32_t>& row(LevelUnitData& r) { return r.rowV; }
    static const std::optional<int32_t>& movement(const LevelUnitData& r) { return r.movementV; }
    static const std::optional<int32_t>& bombCnt(const LevelUnitData& r) { return r.bombCntV; }
    static const std::optional<int32_t>& maxAssetType(const LevelUnitData& r) { return r.maxAssetTypeV; }
    static const std::optional<int32_t>& column(const LevelUnitData& r) { return r.columnV; }
    static const std::optional<int32_t>& row(const LevelUnitData& r) { return r.rowV; }
};

// Whether the board can fill a Classic grid: a positive, even number of interior cells.
bool IsDealableClassicGrid(const LevelUnitData& record);
// Whether a Classic grid has room for at least one pair (an odd cell count leaves one cell empty).
bool HasUsableClassicGrid(const LevelUnitData& record);

class LevelCatalogue {
public:
    static constexpr int32_t TILE_SET_COUNT = 19;
    // Levels above this number are not generated (the array would outgrow memory); they read as the
    // empty record. No player gets near it.
    static constexpr int32_t kMaxLevelNumber = 1'000'000;
    // The largest tile area the level editor sets (its column and row fields, without the border ring).
    static constexpr int32_t kEditorMaxTiles = 10;
    // Bounds against hostile counts only (memory and the time a deal takes): the largest grid side, border
    // ring included, and the most bombs a level can carry. Every record the level editor makes (up to
    // kEditorMaxTiles + 2 a side) lies well inside; counts beyond these in a catalogue are bounded to them
    // when it is loaded.
    static constexpr int32_t kMaxGridSide = 32;
    static constexpr int32_t kMaxBombCnt = (kMaxGridSide - 2) * (kMaxGridSide - 2);
    static_assert(kEditorMaxTiles + 2 <= kMaxGridSide);
    // A catalogue document larger than this is not read (it counts as unreadable).
    static constexpr uintmax_t kMaxDocumentBytes = 16u << 20;

    LevelData levelData;         // Link
    LevelData levelDataClassic;  // Classic

    LevelData& Of(GameMode mode) { return mode == GameMode::Classic ? levelDataClassic : levelData; }
    // Helper.CurrentLevelData: the catalogue array of the mode.
    std::optional<std::vector<LevelUnitData>>& CurrentLevelData(GameMode mode) {
        return Of(mode).levelDataArr;
    }

    // The file of a mode in the persistent data folder ("/logo.png" for Link, "/logo2.png" for Classic).
    static std::string FilePath(GameMode mode, const std::string& persistentDataPath);
    // The catalogue text built into the game for a mode.
    static std::string_view BuiltInText(GameMode mode);

    enum class LoadResult { FromFile, FromBuiltIn, Unreadable, NoSource };
    // LoadLevelData: the file's text, else (missing, empty, or no regular file: a FIFO, a device, a folder)
    // the built-in text. A file larger than kMaxDocumentBytes counts as unreadable. A text that cannot be
    // deciphered or parsed leaves the catalogue as it was and does not try the built-in text; no text at all
    // makes the catalogue null.
    LoadResult Load(GameMode mode, const std::string& filePath, std::optional<std::string_view> builtInText);
    // Loads from text directly (deciphering it); the same rules as Load.
    static std::optional<LevelData> ReadDocument(std::string_view cipherText);
    // Bounds every hostile count of the records: grid sides to kMaxGridSide, bombs to 0 ... kMaxBombCnt, the
    // catalogue to kMaxLevelNumber + 1 entries. The number of records changed.
    static size_t Bound(std::vector<LevelUnitData>& records);

    // GetCurrentLevelUnitData: the record of level currentLvIndex of the mode, growing the catalogue with
    // the generator first when the level lies beyond its end. A null catalogue is not grown: the result
    // is then the empty record. randomSetPoolList is the player record's pool of tile sets.
    LevelUnitData Lookup(GameMode mode, int32_t currentLvIndex, const GeneratorTables& tables,
                         std::optional<std::vector<int32_t>>& randomSetPoolList);
    static LevelUnitData Lookup(std::optional<std::vector<LevelUnitData>>& catalogue, GameMode mode,
                                int32_t currentLvIndex, const GeneratorTables& tables,
                                std::optional<std::vector<int32_t>>& randomSetPoolList);

    // SetCurrenLevelUnitData (the level editor): overwrites the entry of level currentLvIndex. The
    // catalogue is not grown; a mode without a catalogue gets one of currentLvIndex + 1 empty records
    // holding the edit, so the edit is seen by the next lookup. False (nothing stored) for a level below
    // 0 or beyond the end of an existing catalogue.
    bool Store(GameMode mode, int32_t currentLvIndex, const LevelUnitData& record);

    // Lookup for play: a Classic catalogue level whose grid has no room for a pair (3 x 3, -4 x -4) could
    // never be dealt or completed; it is replaced in the catalogue by a generated level, with a log line.
    LevelUnitData LookupPlayable(GameMode mode, int32_t currentLvIndex, const GeneratorTables& tables,
                                 std::optional<std::vector<int32_t>>& randomSetPoolList);
};

}  // namespace tp
