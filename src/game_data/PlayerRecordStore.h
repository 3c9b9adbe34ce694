// Loading and saving the player record. The enciphered document is kept twice: under the preferences key
// "sav" and in the file "/sav" of the persistent data folder. Loading takes the preferences entry, then
// the file, then a fresh record; a stored text that cannot be read is kept aside and the other copy
// tried, so progress in a readable copy is never thrown away.
//
// Saving writes the preferences entry first and the file second, so a save cut short between the two
// leaves the copy read first the newer one. When the preferences store refuses the save and cannot drop
// its old entry either, a small note beside the file ("/sav.prefs-stale") names the stale entry and the
// file text that is newer; the next load then takes the file. The note is written before the file, and
// without it the file is not written at all: a start never loads a copy older than another it could read.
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
    // The note that the preferences entry is older than the file: two lines, the digest of the stale
    // entry's text and the digest of the newer file text.
    static constexpr const char* kStaleNoteName = "/sav.prefs-stale";

    // Where the record came from on the last Load.
    enum class Source { Preferences, File, Fresh };
    // ReadOnly: a load that writes nothing (no unreadable copies kept aside); for tools.
    enum class Access { ReadWrite, ReadOnly };

    // Which locations took a save.
    struct SaveResult {
        bool preferences = false;
        bool file = false;
        bool any() const { return preferences || file; }
        explicit operator bool() const { return preferences && file; }
    };

    PlayerRecordStore(Preferences& preferences, std::string persistentDataPath,
                      ErrorReporter reportError = {}, Access access = Access::ReadWrite);

    // Helper.GetPlayerSaveDataPath: persistent data path + "/sav".
    std::string SavePath() const { return persistentDataPath_ + kFileName; }

    // LoadPlayerData: the record from storage (or a fresh one), with one more app start counted.
    PlayerData Load();
    Source lastSource() const { return lastSource_; }

    // SavePlayerData: writes the record to the preferences entry, then to the file (replaced atomically).
    // A failure is reported and the other location still written (see the top of this file for a refused
    // preferences store). True when both locations hold the record.
    SaveResult Save(const PlayerData& record);

private:
    enum class Read { Empty, Unreadable, Ok };
    Read TryRead(const std::string& text, PlayerData& out) const;
    void KeepAside(const char* name, const std::string& text) const;
    void Report(const std::string& message) const;
    std::string NotePath() const { return persistentDataPath_ + kStaleNoteName; }
    // Whether the note says that this preferences text is older than this file text.
    bool NotedStale(const std::string& prefsText, const std::string& fileText) const;

    Preferences& preferences_;
    std::string persistentDataPath_;
    ErrorReporter reportError_;
    Access access_;
    Source lastSource_ = Source::Fresh;
    // What the preferences entry holds as far as this store knows (read or written last).
    std::string knownPrefsText_;
};

}  // namespace tp
