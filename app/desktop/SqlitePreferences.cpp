/*
 * Keeps preferences in an SQLite table, or in memory when the database cannot be used. The
 * constructor makes that choice once: it opens and checks the file, moves a corrupt one aside and
 * tries again, and otherwise falls back. From then on db_ tells the two cases apart, and each
 * read, write or delete looks at it first. Writes of both value types share one transaction
 * routine.
 */
#include "SqlitePreferences.h"

#include <sqlite3.h>

#include <string>

#include "platform/Log.h"
#include "platform/storage/Files.h"

namespace tp {

namespace {
// Owns one prepared statement.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK;
    }
    // Finalizing null does nothing, so a failed prepare needs no special case. Statements must be
    // gone before sqlite3_close, which refuses to close a connection that still has some.
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return ok_; }
    sqlite3_stmt* get() { return stmt_; }
    // Failure sticks: after a failed prepare or bind the later binds are skipped, so callers test
    // ok() once at the end. Indexes start at 1. SQLITE_TRANSIENT makes SQLite take its own copy of
    // the text, and the explicit size keeps zero bytes inside it.
    void BindText(int index, const std::string& text) {
        if (ok_)
            ok_ = sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                                    SQLITE_TRANSIENT) == SQLITE_OK;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    bool ok_ = false;
};

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}
}  // namespace

SqlitePreferences::SqlitePreferences(const std::string& persistentDataPath, Access access) : access_(access) {
    const std::string path = persistentDataPath + kFileName;
    const int result = Open(path);
    if (result == SQLITE_OK) return;
    // Read before closing, since the message belongs to the connection. Without a connection only
    // the code can be explained.
    const std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(result);
    const bool corrupt = result == SQLITE_NOTADB || result == SQLITE_CORRUPT;
    // SQLite usually hands out a connection even when opening fails, and it has to be closed, here
    // also before the file is renamed.
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    // Only these two codes let the file be moved. A database that is merely locked may hold good
    // data and stays where it is.
    if (!corrupt || access_ == Access::ReadOnly) {
        FallBackToMemory(path + " cannot be used (" + why + ")");
        return;
    }
    if (!KeepAside(path)) {
        FallBackToMemory(path + " is not a usable preferences database (" + why +
                         ") and cannot be moved aside");
        return;
    }
    if (Open(path) != SQLITE_OK) {
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        FallBackToMemory("a fresh " + path + " cannot be started");
    }
}

SqlitePreferences::~SqlitePreferences() {
    if (db_) sqlite3_close(db_);
}

// On failure db_ may be left set, so that the caller can read the error; the caller must then
// close it.
int SqlitePreferences::Open(const std::string& path) {
    const bool readOnly = access_ == Access::ReadOnly;
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                      SQLITE_OPEN_FULLMUTEX;
    if (int r = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr); r != SQLITE_OK) return r;
    // Waits up to 2 seconds for another process's lock before a statement reports busy.
    sqlite3_busy_timeout(db_, 2000);
    // A corrupt or foreign file shows itself on the first statements.
    for (const char* sql :
         {"PRAGMA synchronous=FULL",
          "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)",
          "SELECT count(*) FROM prefs"}) {
        // Read-only runs just the SELECT, which fails when the table does not exist.
        if (readOnly && sql[0] != 'S') continue;
        // A failure must not come back as SQLITE_OK, or the caller would use the database; a
        // generic error takes its place.
        if (!Exec(db_, sql)) return sqlite3_errcode(db_) == SQLITE_OK ? SQLITE_ERROR : sqlite3_errcode(db_);
    }
    // The whole file, not only its first page: damage further in shows here too.
    if (!readOnly) {
        Statement check(db_, "PRAGMA quick_check");
        if (!check.ok()) return sqlite3_errcode(db_) == SQLITE_OK ? SQLITE_ERROR : sqlite3_errcode(db_);
        const int step = sqlite3_step(check.get());
        if (step != SQLITE_ROW) return step == SQLITE_DONE ? SQLITE_CORRUPT : step;  // busy stays busy
        // A sound file gives the single row "ok"; otherwise the first row describes a problem.
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (!verdict || std::string(verdict) != "ok") return SQLITE_CORRUPT;
    }
    return SQLITE_OK;
}

bool SqlitePreferences::KeepAside(const std::string& path) {
    // Cuts the file name off to get the folder, so path must end with kFileName:
    // "/data/prefs.sqlite" becomes "/data/prefs.sqlite.unreadable".
    std::string aside = path.substr(0, path.size() - std::string(kFileName).size()) + kUnreadableName;
    const std::string base = aside;
    // Takes the first free name; when all are in use, aside ends as ".9".
    for (int k = 1; k <= 9 && Files::Exists(aside); ++k) aside = base + "." + std::to_string(k);
    if (!Files::Rename(path, aside)) return false;
    // A journal left by the bad file must never be played into the fresh one.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        if (Files::Exists(path + suffix) && !Files::Rename(path + suffix, aside + suffix))
            Files::Remove(path + suffix);
    Log::Error("preferences: " + path + " was not a usable database; kept aside as " + aside +
               ", started afresh");
    return true;
}

void SqlitePreferences::FallBackToMemory(const std::string& why) {
    Log::Error("preferences: " + why + "; keeping preferences in memory for this run");
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// The value column has no declared type, so SQLite keeps each value as it was bound. A key last
// written as a float therefore gives no string here, although HasKey finds it.
std::optional<std::string> SqlitePreferences::GetString(const std::string& key) {
    if (!db_) return memory_.GetString(key);
    Statement s(db_, "SELECT value FROM prefs WHERE key = ?1 AND typeof(value) = 'text'");
    s.BindText(1, key);
    if (!s.ok() || sqlite3_step(s.get()) != SQLITE_ROW) return std::nullopt;
    // The text belongs to the statement and is copied before that is finalized.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
    const int size = sqlite3_column_bytes(s.get(), 0);
    return text ? std::string(text, static_cast<size_t>(size)) : std::string();
}

// A float widened to double on writing comes back exactly.
std::optional<float> SqlitePreferences::GetFloat(const std::string& key) {
    if (!db_) return memory_.GetFloat(key);
    Statement s(db_, "SELECT value FROM prefs WHERE key = ?1 AND typeof(value) = 'real'");
    s.BindText(1, key);
    if (!s.ok() || sqlite3_step(s.get()) != SQLITE_ROW) return std::nullopt;
    return static_cast<float>(sqlite3_column_double(s.get(), 0));
}

// Pass either text or number, the other null. The value replaces an earlier one under the key,
// whatever its type. A NaN is bound as NULL, which the column refuses, so writing it fails.
bool SqlitePreferences::Write(const std::string& key, const std::string* text, const float* number) {
    // Takes the write lock at once, so a busy database shows here, before any work is done.
    if (!Exec(db_, "BEGIN IMMEDIATE")) return false;
    Statement s(db_, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)");
    s.BindText(1, key);
    if (s.ok()) {
        if (text)
            s.BindText(2, *text);
        else
            sqlite3_bind_double(s.get(), 2, static_cast<double>(*number));
    }
    // True only once the commit has succeeded.
    if (s.ok() && sqlite3_step(s.get()) == SQLITE_DONE && Exec(db_, "COMMIT")) return true;
    // The error text is read before the rollback, which would overwrite it.
    Log::Error(std::string("preferences: writing \"") + key + "\" failed (" + sqlite3_errmsg(db_) + ")");
    Exec(db_, "ROLLBACK");
    return false;
}

bool SqlitePreferences::SetString(const std::string& key, const std::string& value) {
    if (!db_) {
        memory_.SetString(key, value);
        return false;  // kept for this run only
    }
    return Write(key, &value, nullptr);
}

bool SqlitePreferences::SetFloat(const std::string& key, float value) {
    if (!db_) {
        memory_.SetFloat(key, value);
        return false;
    }
    return Write(key, nullptr, &value);
}

bool SqlitePreferences::HasKey(const std::string& key) {
    if (!db_) return memory_.HasKey(key);
    Statement s(db_, "SELECT 1 FROM prefs WHERE key = ?1");
    s.BindText(1, key);
    return s.ok() && sqlite3_step(s.get()) == SQLITE_ROW;
}

// Deleting a key that does not exist also succeeds, since the statement then finishes without
// touching a row.
bool SqlitePreferences::DeleteKey(const std::string& key) {
    if (!db_) return memory_.DeleteKey(key);
    Statement s(db_, "DELETE FROM prefs WHERE key = ?1");
    s.BindText(1, key);
    if (s.ok() && sqlite3_step(s.get()) == SQLITE_DONE) return true;
    Log::Error(std::string("preferences: deleting \"") + key + "\" failed (" + sqlite3_errmsg(db_) + ")");
    return false;
}

}  // namespace tp
