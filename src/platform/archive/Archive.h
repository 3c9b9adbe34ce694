// Read-only zip archives stored in a file (or a byte buffer) from a byte offset on: the tile sets
// and the start archive carry a few bytes of header before their zip data.
// Nothing here crashes on a truncated, corrupt or hostile file: Open returns nullptr and Read
// returns nullopt, each after one log line.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct zip;

namespace tp {

class Archive {
public:
    // Largest entry Read will inflate; a bigger one (or one whose size lies) is refused.
    static constexpr uint64_t kMaxEntryBytes = 64u << 20;

    // Opens the zip data that start at byteOffset of the file at path.
    static std::unique_ptr<Archive> Open(const std::string& path, uint64_t byteOffset);
    // The same over bytes held in memory (a copy is kept); label names it in log lines.
    static std::unique_ptr<Archive> OpenMemory(std::string bytes, uint64_t byteOffset,
                                               const std::string& label = "memory");

    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // Entry names in archive order (folders included, as stored).
    std::vector<std::string> Names() const;
    bool Contains(const std::string& name) const;
    // Whole entry, checked against its stored size and checksum; nullopt when missing or damaged.
    std::optional<std::string> Read(const std::string& name) const;
    // Where the archive came from (file path or label), for log lines.
    const std::string& Label() const { return label_; }

private:
    Archive(zip* handle, std::string label, std::shared_ptr<const std::string> buffer);
    zip* handle_;
    std::string label_;
    std::shared_ptr<const std::string> buffer_;  // backing bytes of OpenMemory, alive as long as the handle
};

}  // namespace tp
