// Loading and saving the player record. The enciphered document is kept twice: under the preferences key
// "sav" and in the file "/sav" of the persistent data folder. Loading takes the preferences entry, then
// the file, then a fresh record; a stored text that cannot be read is kept aside and the other copy
// tried, so progress in a readable copy is never thrown away.
#pragma once

#include <string>

#include "game_data/ErrorReporter.h"
#include "game_data/PlayerData.h"
#include "platform/storage/Preferences.h"

namespace tp {

class PlayerRecordStore {
public:
    static constexpr const char* kPreferencesKey = "sav";
    static constexpr const char* kFileName = "/sav";
    // Unreadable texts are kept beside the save under these names (plus ".1" ... ".9" when one is
    // already there with other content).
    static constexpr const char* kUnreadablePreferencesName = "/sav.prefs.unreadable";
    static constexpr const char* kUnreadableFileName = "/sav.unreadable";

    // Where the record came from on the last Load.
    enum class Source { Preferences, File, Fresh };

    PlayerRecordStore(Preferences& preferences, std::string persistentDataPath,
                      ErrorReporter reportError = {});

    // Helper.GetPlayerSaveDataPath: persistent data path + "/sav".
    std::string SavePath() const { return persistentDataPath_ + kFileName; }

    // LoadPlayerData: the record from storage (or a fresh one), with one more app start counted.
    PlayerData Load();
    Source lastSource() const { return lastSource_; }

    // SavePlayerData: writes the record to the file (replaced atomically) and to the preferences entry.
    // A failure is reported and the other location still written. When the file took the save but the
    // preferences refused it, the stale preferences entry is removed so the next start reads the file.
    // True when both locations hold the record.
    bool Save(const PlayerData& record);

private:
    enum class Read { Empty, Unreadable, Ok };
    Read TryRead(const std::string& text, PlayerData& out) const;
    void KeepAside(const char* name, const std::string& text) const;
    void Report(const std::string& message) const;

    Preferences& preferences_;
    std::string persistentDataPath_;
    ErrorReporter reportError_;
    Source lastSource_ = Source::Fresh;
};

}  // namespace tp
