#include "game_data/PlayerRecordStore.h"

#include "game_data/Crypt.h"
#include "platform/Log.h"
#include "platform/storage/Files.h"

namespace tp {

PlayerRecordStore::PlayerRecordStore(Preferences& preferences, std::string persistentDataPath,
                                     ErrorReporter reportError)
    : preferences_(preferences),
      persistentDataPath_(std::move(persistentDataPath)),
      reportError_(std::move(reportError)) {}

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

PlayerData PlayerRecordStore::Load() {
    PlayerData record;
    const std::string prefsText = preferences_.GetString(kPreferencesKey).value_or(std::string());
    const Read fromPrefs = TryRead(prefsText, record);
    Read fromFile = Read::Empty;
    if (fromPrefs == Read::Ok) {
        lastSource_ = Source::Preferences;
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
        Log::Warning(std::string("player record: ") +
                     (fromPrefs == Read::Unreadable ? "preferences entry" : "file") +
                     (fromPrefs == Read::Unreadable && fromFile == Read::Unreadable ? " and file" : "") +
                     " unreadable, kept aside; " + from);
    }
    record.openCnt += 1;
    return record;
}

bool PlayerRecordStore::Save(const PlayerData& record) {
    const std::string text = Crypt::Encrypt(PlayerDocument::Write(record));
    const bool fileOk = Files::WriteAtomic(SavePath(), text);
    if (!fileOk) Report("saving the player record to " + SavePath() + " failed");
    const bool prefsOk = preferences_.SetString(kPreferencesKey, text);
    if (!prefsOk) {
        Report("saving the player record to the preferences store failed");
        // The entry now holds an older record than the file; without it the next start reads the file.
        if (fileOk) preferences_.DeleteKey(kPreferencesKey);
    }
    return fileOk && prefsOk;
}

}  // namespace tp
