// The key-value preferences store (string and float values). The desktop keeps it in SQLite,
// the web build in the browser's local storage, tests in memory.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace tp {

class Preferences {
public:
    virtual ~Preferences() = default;
    // Absent keys give nullopt. A value of the other kind under the same key counts as absent.
    virtual std::optional<std::string> GetString(const std::string& key) = 0;
    virtual std::optional<float> GetFloat(const std::string& key) = 0;
    // Each write is durable on return (one transaction); false when the store refused it.
    virtual bool SetString(const std::string& key, const std::string& value) = 0;
    virtual bool SetFloat(const std::string& key, float value) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    // True when the key is gone afterwards (also when it was never there); false when the store refused.
    virtual bool DeleteKey(const std::string& key) = 0;
};

// In-memory store for tests and tools; can be told to refuse writes, deletes and reads, as a locked,
// read-only or full store does.
class MemoryPreferences : public Preferences {
public:
    std::optional<std::string> GetString(const std::string& key) override;
    std::optional<float> GetFloat(const std::string& key) override;
    bool SetString(const std::string& key, const std::string& value) override;
    bool SetFloat(const std::string& key, float value) override;
    bool HasKey(const std::string& key) override;
    bool DeleteKey(const std::string& key) override;

    bool failWrites = false;
    bool failDeletes = false;
    bool failReads = false;  // every key reads as absent
    std::map<std::string, std::string> strings;
    std::map<std::string, float> floats;
};

}  // namespace tp
