// The persistent data folder (read-write) and the read-only asset folder.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tp {

struct Folders {
    std::string persistentDataPath;  // per-user, writable; the player record and crash logs live here
    // False when the persistent data folder lives in memory for this run only (a browser that keeps no
    // files): what is written there is not kept.
    bool persistentDataKept = true;
    std::string assetPath;           // read-only; tile-set archives and the start archive
};

namespace Files {
// The most ReadAll reads unless told otherwise.
constexpr uintmax_t kMaxReadBytes = 64u << 20;
// Whole file as bytes or text; nullopt on any failure (missing, no access, read error) and for anything
// but a regular file (a FIFO, a device, a folder) or one larger than maxBytes. Never blocks on opening.
std::optional<std::string> ReadAll(const std::string& path, uintmax_t maxBytes = kMaxReadBytes);
// The temporary file WriteAtomic writes beside the file it replaces is named path + kTempSuffix + six
// random characters.
constexpr const char* kTempSuffix = ".tmp";
// Replaces the file atomically: a temporary file beside it is written, flushed to disk and renamed
// over the old one, so a crash leaves the old or the new content, never a torn one. The temporary file gets
// a fresh name and is created exclusively, and the rename replaces a link at `path` itself, so no write
// reaches outside the folder.
bool WriteAtomic(const std::string& path, const std::string& content);
// Appends one line (used by the JSON-lines service sinks); false for a link, a FIFO or anything but a
// regular file, which are left as they are.
bool AppendLine(const std::string& path, const std::string& line);
bool Exists(const std::string& path);
// The size of a regular file in bytes; nullopt when there is none.
std::optional<uintmax_t> Size(const std::string& path);
// Removes a file; true when it is gone afterwards (also when it was never there).
bool Remove(const std::string& path);
// Renames a file (within one folder); false when it failed.
bool Rename(const std::string& from, const std::string& to);
bool CreateDirectories(const std::string& path);

// Test hook: called before each step of WriteAtomic ("open", "write", "flush", "close", "rename");
// returning false makes that step fail as a real I/O error would.
void SetWriteFaultHook(std::function<bool(const std::string& step)> hook);
}  // namespace Files

}  // namespace tp
