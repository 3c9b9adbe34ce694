// The one persisted record of the player: levels reached, props, settings, first-use flags, tile-set
// pools and the count of app starts, with its JSON document form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tp {

// Element of the two carried tile lists.
struct TileDataForSave {
    int32_t column = 0;
    int32_t row = 0;
    int32_t type = 0;
    friend bool operator==(const TileDataForSave&, const TileDataForSave&) = default;
};

class PlayerData {
public:
    // A record as a fresh install starts it: level 1 in both modes, 5 / 15 / 3 props, sound and
    // vibration on, music off, an empty switch-set pool. (A value-initialised record has everything
    // zero, false or null instead; that is what a document without any key reads as.)
    static PlayerData Fresh();

    int32_t currentLvTileCnt = 0;
    int32_t currentLvTileCntClassic = 0;
    int32_t currentLvTimeClassic = 0;
    int32_t currentLvStar = 0;
    int32_t currentLvStarClassic = 0;
    int32_t currentBombCardCnt = 0;
    int32_t currentBombCardCntClassic = 0;
    int32_t tileMoveDirection = 0;
    int32_t tileMoveDirectionClassic = 0;
    int32_t choiseSet = 0;        // tile set of the current or last Link level
    int32_t choiseSetClassc = 0;  // the same for Classic
    std::optional<std::vector<TileDataForSave>> tileDataList;
    std::optional<std::vector<TileDataForSave>> tileDataListClassic;
    bool isSoundOn = false;
    bool isMusicOn = false;
    bool isShakeOn = false;
    std::optional<std::vector<int32_t>> switchSetPoolList;  // sets not yet dealt by the switch-set prop
    std::optional<std::vector<int32_t>> randomSetPoolList;  // sets not yet dealt to a generated level
    std::optional<std::string> appVersion;
    int32_t goldenFinger = 0;
    bool isClickHint = false;
    bool isClickHintClassic = false;
    bool isClickShuffle = false;
    bool isClickShuffleClassic = false;
    bool isClickSwitch = false;
    bool isClickSwitchClassic = false;
    bool isClickTile = false;
    bool isClickMahjong = false;
    bool isSubmitRate = false;
    bool isShareClick = false;
    bool isRegisterIOSNotification = false;
    bool isRequestTracking = false;
    bool isShowBanner = false;
    uint32_t openCnt = 0;  // app starts, counted at each load

    // The level after `level`; the last level number stays the last (a count that cannot wrap).
    static constexpr int32_t NextLevel(int32_t level) { return level < INT32_MAX ? level + 1 : level; }

    static constexpr int32_t kDefaultLv = 1;
    static constexpr int32_t kDefaultShuffle = 5;
    static constexpr int32_t kDefaultHint = 15;
    static constexpr int32_t kDefaultSwitchSet = 3;

    // Level reached in Link and in Classic, and the three prop counts: the stored value when present,
    // else the default. Writing makes the value present.
    int32_t lv() const { return lvV.value_or(kDefaultLv); }
    void lv(int32_t v) { lvV = v; }
    int32_t lvC() const { return lvCV.value_or(kDefaultLv); }
    void lvC(int32_t v) { lvCV = v; }
    int32_t shuffle() const { return shuffleV.value_or(kDefaultShuffle); }
    void shuffle(int32_t v) { shuffleV = v; }
    int32_t hint() const { return hintV.value_or(kDefaultHint); }
    void hint(int32_t v) { hintV = v; }
    int32_t switchSet() const { return switchSetV.value_or(kDefaultSwitchSet); }
    void switchSet(int32_t v) { switchSetV = v; }

    friend bool operator==(const PlayerData&, const PlayerData&) = default;

private:
    friend struct PlayerDocument;

    std::optional<int32_t> lvV;
    std::optional<int32_t> lvCV;
    std::optional<int32_t> shuffleV;
    std::optional<int32_t> hintV;
    std::optional<int32_t> switchSetV;
};

// The stored document: the 34 plain fields in declaration order, then lv, lvC, shuffle, hint and
// switchSet, each written with the value its accessor reads.
struct PlayerDocument {
    static std::string Write(const PlayerData& record);
    // nullopt when the text is not a document (a JSON object). A missing key leaves its field zero, false
    // or null (an optional value absent); unknown keys are ignored; NUL characters after the document end
    // the input. A known key whose value has the wrong type or lies out of range: without `badFields` the
    // whole text is unreadable (nullopt); with it, that field reads as if its key were missing (a list
    // keeps the elements that read), every other field is kept, and the keys are listed in *badFields.
    static std::optional<PlayerData> Parse(std::string_view json,
                                           std::vector<std::string>* badFields = nullptr);
    // Whether the optional value behind an accessor is present ("lv", "lvC", "shuffle", "hint",
    // "switchSet"); for tests and tools.
    static bool HasValue(const PlayerData& record, std::string_view accessor);
};

}  // namespace tp
