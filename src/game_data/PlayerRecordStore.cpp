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

PlayerRecordStore::Read PlayerRecordStore::TryRead(const std::string& text, PlayerData& out,
                                                   std::vector<std::string>& bad) const {
    if (text.empty()) return Read::Empty;
    if (text.size() > kMaxDocumentBytes) return Read::Unreadable;  // no record of the game's is near it
    auto plain = Crypt::Decrypt(text);
    if (!plain) return Read::Unreadable;
    auto record = PlayerDocument::Parse(*plain, &bad);
    if (!record) return Read::Unreadable;
    out = std::move(*record);
    return bad.empty() ? Read::Ok : Read::Partial;
}

PlayerRecordStore::Read PlayerRecordStore::ReadFile(std::string& text) const {
    if (auto content = Files::ReadAll(SavePath(), kMaxDocumentBytes)) {
        text = std::move(*content);
        return text.empty() ? Read::Empty : Read::Ok;
    }
    text.clear();
    return Files::Exists(SavePath()) ? Read::Unreadable : Read::Empty;
}

void PlayerRecordStore::KeepAside(const char* name, const std::string& text) const {
    if (access_ == Access::ReadOnly) return;
    const std::string base = persistentDataPath_ + name;
    std::string path = base;
    // Never overwrite an earlier kept text with other content while a free name is left.
    for (int k = 1; k <= 9; ++k) {
        auto existing = Files::ReadAll(path, kMaxDocumentBytes);
        if (!existing && !Files::Exists(path)) break;
        if (existing && *existing == text) break;
        path = base + "." + std::to_string(k);
    }
    if (!Files::WriteAtomic(path, text))
        Report("could not keep the unreadable player record aside at " + path);
}

bool PlayerRecordStore::MoveFileAside() const {
    const std::string base = persistentDataPath_ + kUnreadableFileName;
    std::string path = base;
    for (int k = 1; k <= 9 && Files::Exists(path); ++k) path = base + "." + std::to_string(k);
    if (!Files::Exists(path) && Files::Rename(SavePath(), path)) return true;
    Report("could not move the unreadable player record file " + SavePath() + " aside");
    return false;
}

void PlayerRecordStore::Report(const std::string& message) const {
    Log::Error(message);
    if (reportError_) reportError_(message);
}

bool PlayerRecordStore::NotedStale(const std::string& prefsText, const std::string& fileText) const {
    const auto note = Files::ReadAll(NotePath(), kMaxDocumentBytes);
    if (!note || fileText.empty()) return false;
    // "*": the store's entry was unknown when the note was written (a store that could not be read, or one
    // working in memory); older notes name the entry's digest.
    return *note == std::string("*\n") + Digest(fileText) + "\n" ||
           *note == Digest(prefsText) + "\n" + Digest(fileText) + "\n";
}

PlayerData PlayerRecordStore::Load() {
    savesAllowed_ = true;
    struct Copy {
        Source source = Source::Fresh;
        const char* asideName = nullptr;
        std::string text;
        Read read = Read::Empty;
        PlayerData record;
        std::vector<std::string> bad;
    };
    Copy prefs;
    prefs.source = Source::Preferences;
    prefs.asideName = kUnreadablePreferencesName;
    prefs.text = preferences_.GetString(kPreferencesKey).value_or(std::string());
    prefs.read = TryRead(prefs.text, prefs.record, prefs.bad);
    Copy file;
    file.source = Source::File;
    file.asideName = kUnreadableFileName;
    const bool noted = Files::Exists(NotePath());
    if (prefs.read != Read::Ok || noted) {
        file.read = ReadFile(file.text);
        if (file.read == Read::Ok) file.read = TryRead(file.text, file.record, file.bad);
    }
    // The preferences entry first, unless the note says the file is newer than it. A copy that reads whole
    // wins over one with fields that do not read.
    Copy* order[] = {&prefs, &file};
    if (noted && NotedStale(prefs.text, file.text) && file.read >= Read::Partial)
        std::swap(order[0], order[1]);
    Copy* chosen = nullptr;
    for (Read wanted : {Read::Ok, Read::Partial})
        for (Copy* c : order)
            if (!chosen && c->read == wanted) chosen = c;

    PlayerData record = chosen ? chosen->record : PlayerData::Fresh();
    lastSource_ = chosen ? chosen->source : Source::Fresh;
    if (chosen == &file && prefs.read == Read::Ok)
        Log::Warning(
            "player record: the preferences entry is older than the file (the store did not take a save); "
            "loaded the file copy");

    // Texts that do not read whole are kept aside; a file that cannot even be read is moved aside unread.
    bool anyUnreadable = false;
    for (Copy* c : {&prefs, &file}) {
        if (c->read != Read::Unreadable && c->read != Read::Partial) continue;
        anyUnreadable = anyUnreadable || c->read == Read::Unreadable;
        if (c->read == Read::Partial) {
            std::string fields;
            for (const std::string& key : c->bad) fields += (fields.empty() ? "" : ", ") + key;
            Log::Warning(std::string("player record: ") +
                         (c == &prefs ? "the preferences entry" : "the file") +
                         " has fields that do not read (" + fields + ")" +
                         (c == chosen ? "; they take their defaults, every other field is kept" : ""));
        }
        if (access_ == Access::ReadOnly) continue;
        if (c == &file && file.text.empty()) {
            if (!MoveFileAside()) savesAllowed_ = false;
        } else {
            KeepAside(c->asideName, c->text);
        }
    }
    if (anyUnreadable) {
        const char* from = lastSource_ == Source::File          ? "loaded the file copy"
                           : lastSource_ == Source::Preferences ? "loaded the preferences entry"
                                                                : "started a fresh record";
        const bool both = prefs.read == Read::Unreadable && file.read == Read::Unreadable;
        Log::Warning(std::string("player record: ") +
                     (prefs.read == Read::Unreadable ? "preferences entry" : "file") +
                     (both ? " and file" : "") + " unreadable, " +
                     (access_ == Access::ReadOnly ? "left in place" : "kept aside") + "; " + from);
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
    SaveResult result;
    if (!savesAllowed_) {
        Report("not saving the player record: a stored copy could not be read nor kept aside this run");
        return result;
    }
    const std::string text = Crypt::Encrypt(PlayerDocument::Write(record));
    bool fileAllowed = true;
    result.preferences = preferences_.SetString(kPreferencesKey, text);
    if (result.preferences) {
        if (Files::Exists(NotePath())) Files::Remove(NotePath());  // no longer true; it never matches anyway
    } else {
        Report("saving the player record to the preferences store failed");
        // Without the entry the next start reads the file. An entry that stays (or a store that cannot tell)
        // is noted as older than the text the file is about to take.
        if (!preferences_.DeleteKey(kPreferencesKey) &&
            !Files::WriteAtomic(NotePath(), std::string("*\n") + Digest(text) + "\n")) {
            Report("could not note the stale preferences entry at " + NotePath() +
                   "; the file keeps the previous record");
            fileAllowed = false;
        }
    }
    if (fileAllowed) {
        result.file = Files::WriteAtomic(SavePath(), text);
        if (!result.file) Report("saving the player record to " + SavePath() + " failed");
    }
    return result;
}

}  // namespace tp
