/*
 * Keeps preferences in one SQLite table, with an in-memory store as the fallback. The constructor
 * opens and checks the file, and its outcome settles the mode for the whole run: a non-null db_
 * sends calls to SQLite, a null one sends them to memory_. Each database call starts a time budget
 * with StartOperation, prepares a Statement and steps it, while OnBusy spends that budget when
 * another connection holds a lock. Writes and deletes return true only when SQLite has accepted
 * the change.
 */
#include "SqlitePreferences.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Log.h"
#include "platform/storage/Files.h"

namespace tp {

namespace {
// Owns one prepared statement.
class Statement {
public:
    // When preparing fails, stmt_ stays null and ok_ false; finalizing a null statement does
    // nothing, so the destructor needs no check.
    Statement(sqlite3* db, const char* sql) {
        ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return ok_; }
    sqlite3_stmt* get() { return stmt_; }
    // A failed bind clears ok_ and later text binds are skipped, so callers test ok() once, after
    // binding. SQLITE_TRANSIENT makes SQLite copy the text, and the explicit size keeps embedded
    // zero bytes.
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

// Returning 0 makes the waiting call fail with a busy error, 1 makes SQLite try again. The time
// runs from operationStart_, not from the first wait, so BEGIN and COMMIT of one write share a
// single budget.
int SqlitePreferences::OnBusy(void* self, int) {
    auto* store = static_cast<SqlitePreferences*>(self);
    if (std::chrono::steady_clock::now() - store->operationStart_ >= store->busyBudget_) return 0;
    sqlite3_sleep(5);
    return 1;
}

// Must run before the first SQLite call of an operation. With an old start time the budget would
// look spent and OnBusy would give up on the first lock.
void SqlitePreferences::StartOperation() {
    operationStart_ = std::chrono::steady_clock::now();
}

std::string SqlitePreferences::ReadableCopy(const std::string& path) {
    std::error_code ec;
    bool journal = false;
    for (const char* suffix : {"-journal", "-wal"})
        journal = journal || std::filesystem::file_size(path + suffix, ec) > 0;
    if (!journal) return path;
    // A journal beside the database: the game rolls it back (or plays it in) when it opens the store, which a
    // read-only connection cannot. The same is done to a private copy, so that what is read is what the game
    // would read, and nothing of the data folder changes.
    std::string folder = (std::filesystem::temp_directory_path(ec) / "tilepath-prefs-XXXXXX").string();
    // mkdtemp replaces the X's in place, so folder holds the real name afterwards.
    if (ec || !::mkdtemp(folder.data())) return path;
    // Recorded before the copying starts, so the destructor also removes a folder left half
    // filled.
    copyFolder_ = folder;
    const std::string copy = folder + kFileName;
    for (const char* suffix : {"", "-journal", "-wal"}) {
        if (!Files::Exists(path + suffix)) continue;
        // The suffixes are kept because SQLite finds a journal by the database's own name plus the
        // suffix.
        std::filesystem::copy_file(path + suffix, copy + suffix, ec);
        if (ec) return path;
    }
    return copy;
}

SqlitePreferences::SqlitePreferences(const std::string& persistentDataPath, Access access) : access_(access) {
    const std::string path = persistentDataPath + kFileName;
    StartOperation();
    busyBudget_ = kOpenBusyBudget;
    const std::string opened = access_ == Access::ReadOnly ? ReadableCopy(path) : path;
    if (opened != path) access_ = Access::ReadWrite;  // the private copy may be rolled back
    const int result = Open(opened);
    busyBudget_ = kBusyBudget;
    // Restored before the result is judged: a damaged private copy must lead to memory below, not
    // to moving the real file aside.
    if (opened != path) access_ = Access::ReadOnly;
    if (result == SQLITE_OK) return;
    // The message belongs to the connection, so it is copied before the close. A failed open can
    // still leave a handle that has to be closed.
    const std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(result);
    // Only these two codes say the content is bad. A lock or a missing folder gives another code,
    // and the file stays where it is.
    const bool corrupt = result == SQLITE_NOTADB || result == SQLITE_CORRUPT;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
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
    // The connection is closed first, since its file may lie in the folder removed next.
    if (db_) sqlite3_close(db_);
    if (!copyFolder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(copyFolder_, ec);
    }
}

// On failure db_ may be left set; the constructor reads the error from it and closes it.
int SqlitePreferences::Open(const std::string& path) {
    const bool readOnly = access_ == Access::ReadOnly;
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                      SQLITE_OPEN_FULLMUTEX;
    if (int r = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr); r != SQLITE_OK) return r;
    sqlite3_busy_handler(db_, &SqlitePreferences::OnBusy, this);
    // A corrupt or foreign file shows itself on the first statements.
    for (const char* sql :
         {"PRAGMA synchronous=FULL",
          "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)",
          "SELECT count(*) FROM prefs"}) {
        // Read-only, just the SELECT runs, as the CREATE would write. A file without the prefs
        // table then fails here.
        if (readOnly && sql[0] != 'S') continue;
        // A failure must not come back as SQLITE_OK, so a connection that reports no error yields
        // SQLITE_ERROR.
        if (!Exec(db_, sql)) return sqlite3_errcode(db_) == SQLITE_OK ? SQLITE_ERROR : sqlite3_errcode(db_);
    }
    // The whole file, not only its first page: damage further in shows here too.
    if (!readOnly) {
        Statement check(db_, "PRAGMA quick_check");
        if (!check.ok()) return sqlite3_errcode(db_) == SQLITE_OK ? SQLITE_ERROR : sqlite3_errcode(db_);
        const int step = sqlite3_step(check.get());
        // Passing other codes through matters: a busy database reported as corrupt would be moved
        // aside although it is good.
        if (step != SQLITE_ROW) return step == SQLITE_DONE ? SQLITE_CORRUPT : step;  // busy stays busy
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (!verdict || std::string(verdict) != "ok") return SQLITE_CORRUPT;
    }
    return SQLITE_OK;
}

// The connection must be closed before this runs. For /d/prefs.sqlite the first choice is
// /d/prefs.sqlite.unreadable; with that name and ".1" taken, the loop stops at ".2".
bool SqlitePreferences::KeepAside(const std::string& path) {
    std::string aside = path.substr(0, path.size() - std::string(kFileName).size()) + kUnreadableName;
    const std::string base = aside;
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

std::optional<std::string> SqlitePreferences::GetString(const std::string& key) {
    if (!db_) return memory_.GetString(key);
    StartOperation();
    Statement s(db_, "SELECT value FROM prefs WHERE key = ?1 AND typeof(value) = 'text'");
    s.BindText(1, key);
    if (!s.ok() || sqlite3_step(s.get()) != SQLITE_ROW) return std::nullopt;
    // The text is fetched before its size, so that the byte count is that of the text form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
    const int size = sqlite3_column_bytes(s.get(), 0);
    return text ? std::string(text, static_cast<size_t>(size)) : std::string();
}

std::optional<float> SqlitePreferences::GetFloat(const std::string& key) {
    if (!db_) return memory_.GetFloat(key);
    StartOperation();
    // The value column has no declared type, so SQLite keeps the type that was bound. A key last
    // written as a string therefore gives nothing here, and one written as a float gives nothing
    // in GetString.
    Statement s(db_, "SELECT value FROM prefs WHERE key = ?1 AND typeof(value) = 'real'");
    s.BindText(1, key);
    if (!s.ok() || sqlite3_step(s.get()) != SQLITE_ROW) return std::nullopt;
    return static_cast<float>(sqlite3_column_double(s.get(), 0));
}

// Needs an open db_; number is read when text is null, so one of the two must be given.
bool SqlitePreferences::Write(const std::string& key, const std::string* text, const float* number) {
    StartOperation();
    // IMMEDIATE takes the write lock at once, so a wait for another writer happens before anything
    // has changed and a failure needs no rollback.
    if (!Exec(db_, "BEGIN IMMEDIATE")) {
        Log::Error(std::string("preferences: writing \"") + key + "\" failed (" + sqlite3_errmsg(db_) + ")");
        return false;
    }
    Statement s(db_, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)");
    s.BindText(1, key);
    if (s.ok()) {
        if (text)
            s.BindText(2, *text);
        else
            sqlite3_bind_double(s.get(), 2, static_cast<double>(*number));
    }
    if (s.ok() && sqlite3_step(s.get()) == SQLITE_DONE && Exec(db_, "COMMIT")) return true;
    // Logged before the ROLLBACK, which would replace the connection's error message.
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

// Ignores the value's type, so it can be true for a key that GetString or GetFloat does not
// return.
bool SqlitePreferences::HasKey(const std::string& key) {
    if (!db_) return memory_.HasKey(key);
    StartOperation();
    Statement s(db_, "SELECT 1 FROM prefs WHERE key = ?1");
    s.BindText(1, key);
    return s.ok() && sqlite3_step(s.get()) == SQLITE_ROW;
}

bool SqlitePreferences::DeleteKey(const std::string& key) {
    if (!db_) {
        memory_.DeleteKey(key);
        return false;  // gone for this run only: the database may still hold it
    }
    StartOperation();
    Statement s(db_, "DELETE FROM prefs WHERE key = ?1");
    s.BindText(1, key);
    // Deleting a key that is not there also ends in SQLITE_DONE and counts as success. Outside an
    // explicit transaction, SQLite commits the statement by itself.
    if (s.ok() && sqlite3_step(s.get()) == SQLITE_DONE) return true;
    Log::Error(std::string("preferences: deleting \"") + key + "\" failed (" + sqlite3_errmsg(db_) + ")");
    return false;
}

}  // namespace tp
