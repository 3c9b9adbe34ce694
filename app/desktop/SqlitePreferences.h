// The desktop's preferences store: one key-value table in an SQLite file of the persistent data folder.
// Each write is its own transaction. A corrupt database (or any file that is not one) is kept aside as
// "/prefs.sqlite.unreadable" (".1" ... ".9" when that name is taken), with its journal, and a fresh one
// started, so the other preferences survive the next runs again. A database that cannot be opened at all
// (missing folder, no access, locked past the wait) is left alone; the store then works in memory for the run
// and reports every write and delete as not durable. Opened ReadOnly (tools), it never writes, creates or
// moves anything in the data folder; a journal left beside the database is played on a private copy, so
// that it reads what the game would read.
//
// Another connection holding a lock is waited for at most kBusyBudget per operation (kOpenBusyBudget when
// opening): a locked store costs a frame a bounded wait, never seconds.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/storage/Preferences.h"

struct sqlite3;

namespace tp {

class SqlitePreferences : public Preferences {
public:
    static constexpr const char* kFileName = "/prefs.sqlite";
    static constexpr const char* kUnreadableName = "/prefs.sqlite.unreadable";

    enum class Access { ReadWrite, ReadOnly };
    // A save of the player record makes at most two operations (the write and, refused, the delete).
    static constexpr std::chrono::milliseconds kBusyBudget{100};
    static constexpr std::chrono::milliseconds kOpenBusyBudget{2000};

    // Opens (or creates) persistentDataPath + "/prefs.sqlite".
    explicit SqlitePreferences(const std::string& persistentDataPath, Access access = Access::ReadWrite);
    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    // Whether the database is in use (false: working in memory).
    bool isPersistent() const { return db_ != nullptr; }

    std::optional<std::string> GetString(const std::string& key) override;
    std::optional<float> GetFloat(const std::string& key) override;
    bool SetString(const std::string& key, const std::string& value) override;
    bool SetFloat(const std::string& key, float value) override;
    bool HasKey(const std::string& key) override;
    bool DeleteKey(const std::string& key) override;

private:
    // Opens the database; the SQLite result code of the first failure (SQLITE_OK when usable).
    int Open(const std::string& path);
    // Moves a corrupt database and its journal files aside; false when it could not.
    bool KeepAside(const std::string& path);
    void FallBackToMemory(const std::string& why);
    bool Write(const std::string& key, const std::string* text, const float* number);
    // SQLite's busy handler: waits in short steps until the operation's budget is spent.
    static int OnBusy(void* self, int attempts);
    void StartOperation();
    // The database to open read-only: `path`, or a private copy when a journal lies beside it.
    std::string ReadableCopy(const std::string& path);

    Access access_;
    std::chrono::steady_clock::time_point operationStart_;
    std::chrono::milliseconds busyBudget_ = kBusyBudget;
    std::string copyFolder_;  // the private copy's folder, removed with the store
    sqlite3* db_ = nullptr;
    MemoryPreferences memory_;  // used when the database cannot be
};

}  // namespace tp
