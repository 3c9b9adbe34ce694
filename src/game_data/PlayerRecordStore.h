// Loading and saving the player record. The enciphered document is kept twice: under the preferences key
// "sav" and in the file "/sav" of the persistent data folder. Loading takes the preferences entry, then
// the file, then a fresh record; a stored text that cannot be read is kept aside and the other copy
// tried, so progress in a readable copy is never thrown away. A copy with fields that do not read (a
// value of the wrong type or out of range) still gives every other field, when no copy reads whole; its
// text is kept aside too.
//
// Saving writes the preferences entry first and the file second, so a save cut short between the two
// leaves the copy read first the newer one. When the preferences store does not durably take a save and
// cannot drop its old entry either (refused, locked, or a store working in memory), a small note beside
// the file ("/sav.prefs-stale") names the file text that is newer than whatever the entry holds; the next
// load then takes the file. The note is written before the file, and without it the file is not written at
// all: a start never loads a copy older than another it could read.
//
// A record file that is there but cannot be read at all (no access, a FIFO, a device, larger than
// kMaxDocumentBytes) is moved aside unread; should that fail too, this store saves nothing for the run, so
// that a fresh record never replaces a real one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
    // A stored text larger than this is no record of the game's (one is a few kilobytes) and is not read.
    static constexpr uintmax_t kMaxDocumentBytes = 16u << 20;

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
    // False when the last Load found a stored copy it could neither read nor keep aside: Save then writes
    // nothing.
    bool savesAllowed() const { return savesAllowed_; }

    // SavePlayerData: writes the record to the preferences entry, then to the file (replaced atomically).
    // A failure is reported and the other location still written (see the top of this file for a refused
    // preferences store). True when both locations hold the record.
    SaveResult Save(const PlayerData& record);

private:
    // Partial: a document with fields that did not read (named in `bad`).
    enum class Read { Empty, Unreadable, Partial, Ok };
    Read TryRead(const std::string& text, PlayerData& out, std::vector<std::string>& bad) const;
    // The record file's text; Unreadable (and `text` empty) when it is there but cannot be read.
    Read ReadFile(std::string& text) const;
    void KeepAside(const char* name, const std::string& text) const;
    // Moves the record file aside without reading it; false when it could not.
    bool MoveFileAside() const;
    void Report(const std::string& message) const;
    std::string NotePath() const { return persistentDataPath_ + kStaleNoteName; }
    // Whether the note says that this preferences text is older than this file text.
    bool NotedStale(const std::string& prefsText, const std::string& fileText) const;

    Preferences& preferences_;
    std::string persistentDataPath_;
    ErrorReporter reportError_;
    Access access_;
    Source lastSource_ = Source::Fresh;
    bool savesAllowed_ = true;
};

}  // namespace tp
