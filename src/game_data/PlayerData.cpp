/*
 * Turns a PlayerData record into compact JSON text and back. Write builds one object, sending the
 * lists through helpers that render an absent list as null, and Parse reads the same keys into a
 * record that starts out zero, false and null. Write and Parse share nothing but the key strings,
 * so a key spelled differently on one side loses its field at the next load, since a missing key
 * is no error. Parse collects fields that do not read in a single ObjectReader and decides only at
 * the end whether they sink the document or are merely listed.
 */
#include "game_data/PlayerData.h"

#include "game_data/JsonRead.h"

namespace tp {

using json_read::Json;

namespace {

// Absent and empty stay distinct: no list gives null, an empty one gives []. ReadTileList relies
// on this to restore the same state.
Json TileListToJson(const std::optional<std::vector<TileDataForSave>>& list) {
    if (!list) return nullptr;
    Json arr = Json::array();
    for (const auto& t : *list) {
        Json e = Json::object();
        e["column"] = t.column;
        e["row"] = t.row;
        e["type"] = t.type;
        arr.push_back(std::move(e));
    }
    return arr;
}

Json IntListToJson(const std::optional<std::vector<int32_t>>& list) {
    if (!list) return nullptr;
    return Json(*list);
}

// A missing key or a value that is no array leaves `out` as it was, but only the latter marks the
// key bad. Null clears `out`, and an array replaces it.
void ReadTileList(json_read::ObjectReader& r, const char* key,
                  std::optional<std::vector<TileDataForSave>>& out) {
    const Json* v = r.Find(key);
    if (!v) return;
    if (v->is_null()) {
        out.reset();
        return;
    }
    if (!v->is_array()) {
        r.Bad(key);
        return;
    }
    // An element that does not read is left out; the others are kept.
    std::vector<TileDataForSave> list;
    list.reserve(v->size());
    bool allRead = true;
    for (const Json& e : *v) {
        TileDataForSave t;
        // Each element gets its own reader, so a failure inside it does not put "column", "row" or
        // "type" among the document's bad keys.
        json_read::ObjectReader er(e);
        er.Int("column", t.column);
        er.Int("row", t.row);
        er.Int("type", t.type);
        if (er.ok())
            list.push_back(t);
        else
            allRead = false;
    }
    // The list's key is marked once, after the loop, however many elements failed. With three
    // elements and a text as the second one's "row", `out` receives two tiles and the key is still
    // reported.
    if (!allRead) r.Bad(key);
    out = std::move(list);
}

}  // namespace

// The level and prop optionals stay absent here; their accessors supply 1, 5, 15 and 3. The pool
// is made present but empty, so it is saved as [] and not null.
PlayerData PlayerData::Fresh() {
    PlayerData p;
    p.isSoundOn = true;
    p.isShakeOn = true;
    p.isShowBanner = true;
    p.switchSetPoolList.emplace();
    return p;
}

std::string PlayerDocument::Write(const PlayerData& p) {
    Json j = Json::object();
    j["currentLvTileCnt"] = p.currentLvTileCnt;
    j["currentLvTileCntClassic"] = p.currentLvTileCntClassic;
    j["currentLvTimeClassic"] = p.currentLvTimeClassic;
    j["currentLvStar"] = p.currentLvStar;
    j["currentLvStarClassic"] = p.currentLvStarClassic;
    j["currentBombCardCnt"] = p.currentBombCardCnt;
    j["currentBombCardCntClassic"] = p.currentBombCardCntClassic;
    j["tileMoveDirection"] = p.tileMoveDirection;
    j["tileMoveDirectionClassic"] = p.tileMoveDirectionClassic;
    j["choiseSet"] = p.choiseSet;
    j["choiseSetClassc"] = p.choiseSetClassc;
    j["tileDataList"] = TileListToJson(p.tileDataList);
    j["tileDataListClassic"] = TileListToJson(p.tileDataListClassic);
    j["isSoundOn"] = p.isSoundOn;
    j["isMusicOn"] = p.isMusicOn;
    j["isShakeOn"] = p.isShakeOn;
    j["switchSetPoolList"] = IntListToJson(p.switchSetPoolList);
    j["randomSetPoolList"] = IntListToJson(p.randomSetPoolList);
    j["appVersion"] = p.appVersion ? Json(*p.appVersion) : Json(nullptr);
    j["goldenFinger"] = p.goldenFinger;
    j["isClickHint"] = p.isClickHint;
    j["isClickHintClassic"] = p.isClickHintClassic;
    j["isClickShuffle"] = p.isClickShuffle;
    j["isClickShuffleClassic"] = p.isClickShuffleClassic;
    j["isClickSwitch"] = p.isClickSwitch;
    j["isClickSwitchClassic"] = p.isClickSwitchClassic;
    j["isClickTile"] = p.isClickTile;
    j["isClickMahjong"] = p.isClickMahjong;
    j["isSubmitRate"] = p.isSubmitRate;
    j["isShareClick"] = p.isShareClick;
    j["isRegisterIOSNotification"] = p.isRegisterIOSNotification;
    j["isRequestTracking"] = p.isRequestTracking;
    j["isShowBanner"] = p.isShowBanner;
    j["openCnt"] = p.openCnt;
    // The accessors are written, not the optionals, so a default becomes a stored value: an absent
    // hint goes out as 15. Changing kDefaultHint later does not alter records already saved, and a
    // fresh record does not compare equal to its own reloaded copy.
    j["lv"] = p.lv();
    j["lvC"] = p.lvC();
    j["shuffle"] = p.shuffle();
    j["hint"] = p.hint();
    j["switchSet"] = p.switchSet();
    // Replacement characters instead of a failure should a carried string hold broken UTF-8.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<PlayerData> PlayerDocument::Parse(std::string_view json, std::vector<std::string>* badFields) {
    auto doc = json_read::ParseDocument(json);
    // `badFields` is not touched on this path, so its content means nothing when the result is
    // nullopt.
    if (!doc || !doc->is_object()) return std::nullopt;
    PlayerData p;
    json_read::ObjectReader r(*doc);
    r.Int("currentLvTileCnt", p.currentLvTileCnt);
    r.Int("currentLvTileCntClassic", p.currentLvTileCntClassic);
    r.Int("currentLvTimeClassic", p.currentLvTimeClassic);
    r.Int("currentLvStar", p.currentLvStar);
    r.Int("currentLvStarClassic", p.currentLvStarClassic);
    r.Int("currentBombCardCnt", p.currentBombCardCnt);
    r.Int("currentBombCardCntClassic", p.currentBombCardCntClassic);
    r.Int("tileMoveDirection", p.tileMoveDirection);
    r.Int("tileMoveDirectionClassic", p.tileMoveDirectionClassic);
    r.Int("choiseSet", p.choiseSet);
    r.Int("choiseSetClassc", p.choiseSetClassc);
    ReadTileList(r, "tileDataList", p.tileDataList);
    ReadTileList(r, "tileDataListClassic", p.tileDataListClassic);
    r.Bool("isSoundOn", p.isSoundOn);
    r.Bool("isMusicOn", p.isMusicOn);
    r.Bool("isShakeOn", p.isShakeOn);
    r.NullableIntList("switchSetPoolList", p.switchSetPoolList);
    r.NullableIntList("randomSetPoolList", p.randomSetPoolList);
    r.NullableString("appVersion", p.appVersion);
    r.Int("goldenFinger", p.goldenFinger);
    r.Bool("isClickHint", p.isClickHint);
    r.Bool("isClickHintClassic", p.isClickHintClassic);
    r.Bool("isClickShuffle", p.isClickShuffle);
    r.Bool("isClickShuffleClassic", p.isClickShuffleClassic);
    r.Bool("isClickSwitch", p.isClickSwitch);
    r.Bool("isClickSwitchClassic", p.isClickSwitchClassic);
    r.Bool("isClickTile", p.isClickTile);
    r.Bool("isClickMahjong", p.isClickMahjong);
    r.Bool("isSubmitRate", p.isSubmitRate);
    r.Bool("isShareClick", p.isShareClick);
    r.Bool("isRegisterIOSNotification", p.isRegisterIOSNotification);
    r.Bool("isRequestTracking", p.isRequestTracking);
    r.Bool("isShowBanner", p.isShowBanner);
    r.UInt32("openCnt", p.openCnt);
    // These fill the optionals directly, so a missing "hint" stays absent and hint() answers 15,
    // whereas a missing "isSoundOn" reads as false.
    r.OptInt("lv", p.lvV);
    r.OptInt("lvC", p.lvCV);
    r.OptInt("shuffle", p.shuffleV);
    r.OptInt("hint", p.hintV);
    r.OptInt("switchSet", p.switchSetV);
    // The caller's list is replaced, not appended to. PlayerRecordStore::TryRead tells a whole
    // record from a partial one by whether it is empty.
    if (badFields)
        *badFields = r.badKeys();
    else if (!r.ok())
        return std::nullopt;
    return p;
}

// An unknown name gives false, just as an absent value does. For a record from Fresh() all five
// names give false until a setter runs.
bool PlayerDocument::HasValue(const PlayerData& p, std::string_view accessor) {
    if (accessor == "lv") return p.lvV.has_value();
    if (accessor == "lvC") return p.lvCV.has_value();
    if (accessor == "shuffle") return p.shuffleV.has_value();
    if (accessor == "hint") return p.hintV.has_value();
    if (accessor == "switchSet") return p.switchSetV.has_value();
    return false;
}

}  // namespace tp
