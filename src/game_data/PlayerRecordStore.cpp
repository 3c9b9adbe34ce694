#include "game_data/PlayerRecordStore.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "game_data/Crypt.h"
#include "platform/Log.h"
#include "platform/storage/Files.h"

namespace tp {

namespace {
// A short fingerprint of a stored text (64-bit FNV-1a, in hex): enough to tell two saves apart.
std::string Digest(const std::string& text) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}
}  // namespace

PlayerRecordStore::PlayerRecordStore(Preferences& preferences, std::string persistentDataPath,
                                     ErrorReporter reportError, Access access)
    : preferences_(preferences),
      persistentDataPath_(std::move(persistentDataPath)),
      reportError_(std::move(reportError)),
      access_(access) {}

PlayerRecordStore::Read PlayerRecordStore::TryRead(const std::string& text, PlayerData& out) const {
    if (text.empty()) return Read::Empty;
    auto plain = Crypt::Decrypt(text);
    if (!plain) return Read::Unreadable;
    auto record = PlayerDocument::Parse(*plain);
    if (!record) return Read::Unreadable;
    out = std::move(*record);
    return Read::Ok;
}

void PlayerRecordStore::KeepAside(const char* name, const std::string& text) const {
    if (access_ == Access::ReadOnly) return;
    const std::string base = persistentDataPath_ + name;
    std::string path = base;
    // Never overwrite an earlier kept text with other content while a free name is left.
    for (int k = 1; k <= 9; ++k) {
        auto existing = Files::ReadAll(path);
        if (!existing || *existing == text) break;
        path = base + "." + std::to_string(k);
    }
    if (!Files::WriteAtomic(path, text))
        Report("could not keep the unreadable player record aside at " + path);
}

void PlayerRecordStore::Report(const std::string& message) const {
    Log::Error(message);
    if (reportError_) reportError_(message);
}

bool PlayerRecordStore::NotedStale(const std::string& prefsText, const std::string& fileText) const {
    const auto note = Files::ReadAll(NotePath());
    return note && *note == Digest(prefsText) + "\n" + Digest(fileText) + "\n";
}

PlayerData PlayerRecordStore::Load() {
    PlayerData record;
    const std::string prefsText = preferences_.GetString(kPreferencesKey).value_or(std::string());
    knownPrefsText_ = prefsText;
    Read fromPrefs = TryRead(prefsText, record);
    Read fromFile = Read::Empty;
    if (fromPrefs == Read::Ok) {
        lastSource_ = Source::Preferences;
        // The store refused a later save and kept this entry: the file holds the newer record.
        if (Files::Exists(NotePath())) {
            const std::string fileText = Files::ReadAll(SavePath()).value_or(std::string());
            PlayerData newer;
            if (NotedStale(prefsText, fileText) && TryRead(fileText, newer) == Read::Ok) {
                record = std::move(newer);
                lastSource_ = Source::File;
                Log::Warning(
                    "player record: the preferences entry is older than the file (the store refused "
                    "a save); loaded the file copy");
            }
        }
    } else {
        const std::string fileText = Files::ReadAll(SavePath()).value_or(std::string());
        fromFile = TryRead(fileText, record);
        if (fromFile == Read::Unreadable) KeepAside(kUnreadableFileName, fileText);
        if (fromFile == Read::Ok) {
            lastSource_ = Source::File;
        } else {
            record = PlayerData::Fresh();
            lastSource_ = Source::Fresh;
        }
    }
    if (fromPrefs == Read::Unreadable) KeepAside(kUnreadablePreferencesName, prefsText);
    if (fromPrefs == Read::Unreadable || fromFile == Read::Unreadable) {
        const char* from = lastSource_ == Source::File ? "loaded the file copy" : "started a fresh record";
        Log::Warning(
            std::string("player record: ") + (fromPrefs == Read::Unreadable ? "preferences entry" : "file") +
            (fromPrefs == Read::Unreadable && fromFile == Read::Unreadable ? " and file" : "") +
            " unreadable, " + (access_ == Access::ReadOnly ? "left in place" : "kept aside") + "; " + from);
    }
    // Level numbers start at 1; a stored level below that (only a foreign or damaged record holds one)
    // plays level 1.
    if (record.lv() < 1 || record.lvC() < 1) {
        Log::Warning("player record: level " + std::to_string(record.lv()) + " / " +
                     std::to_string(record.lvC()) + " below the first level; playing from level 1");
        record.lv(std::max(record.lv(), 1));
        record.lvC(std::max(record.lvC(), 1));
    }
    if (record.openCnt < UINT32_MAX) record.openCnt += 1;  // a count that cannot wrap to zero
    return record;
}

PlayerRecordStore::SaveResult PlayerRecordStore::Save(const PlayerData& record) {
    const std::string text = Crypt::Encrypt(PlayerDocument::Write(record));
    SaveResult result;
    bool fileAllowed = true;
    result.preferences = preferences_.SetString(kPreferencesKey, text);
    if (result.preferences) {
        knownPrefsText_ = text;
        if (Files::Exists(NotePath())) Files::Remove(NotePath());  // no longer true; it never matches anyway
    } else {
        Report("saving the player record to the preferences store failed");
        if (preferences_.DeleteKey(kPreferencesKey)) {
            knownPrefsText_.clear();  // without the entry the next start reads the file
        } else {
            // The old entry stays; note it as older than the text the file is about to take. A store that
            // cannot even be read now holds what it held when this store last read or wrote it.
            const std::string stale = preferences_.GetString(kPreferencesKey).value_or(knownPrefsText_);
            if (!stale.empty() &&
                !Files::WriteAtomic(NotePath(), Digest(stale) + "\n" + Digest(text) + "\n")) {
                Report("could not note the stale preferences entry at " + NotePath() +
                       "; the file keeps the previous record");
                fileAllowed = false;
            }
        }
    }
    if (fileAllowed) {
        result.file = Files::WriteAtomic(SavePath(), text);
        if (!result.file) Report("saving the player record to " + SavePath() + " failed");
    }
    return result;
}

}  // namespace tp
