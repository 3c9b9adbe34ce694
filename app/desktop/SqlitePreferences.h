// The desktop's preferences store: one key-value table in an SQLite file of the persistent data folder.
// Each write is its own transaction. A database that cannot be opened (missing folder, corrupt file) is
// left untouched for recovery; the store then works in memory for the run and reports every write as
// not durable.
#pragma once

#include <memory>
#include <string>

#include "platform/storage/Preferences.h"

struct sqlite3;

namespace tp {

class SqlitePreferences : public Preferences {
public:
    static constexpr const char* kFileName = "/prefs.sqlite";

    // Opens (or creates) persistentDataPath + "/prefs.sqlite".
    explicit SqlitePreferences(const std::string& persistentDataPath);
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
    void DeleteKey(const std::string& key) override;

private:
    bool Open(const std::string& path);
    void FallBackToMemory(const std::string& why);
    bool Write(const std::string& key, const std::string* text, const float* number);

    sqlite3* db_ = nullptr;
    MemoryPreferences memory_;  // used when the database cannot be
};

}  // namespace tp
