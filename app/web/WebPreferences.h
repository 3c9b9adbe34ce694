// The preferences store of the web build: the browser's local storage. Each entry is kept under
// "tilepath/" + key, its value prefixed by its kind ("s" text, "f" number), so a value of the other kind
// reads as absent. Keys and values are kept byte for byte (one character per byte). A write is in the store
// when it returns; a full or disabled store refuses it (false). After every write `onWrite` runs (the front
// end then writes the data folder out to IndexedDB, since the player record is saved to both).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/storage/Preferences.h"

namespace tp {

class WebPreferences final : public Preferences {
public:
    std::optional<std::string> GetString(const std::string& key) override;
    std::optional<float> GetFloat(const std::string& key) override;
    bool SetString(const std::string& key, const std::string& value) override;
    bool SetFloat(const std::string& key, float value) override;
    bool HasKey(const std::string& key) override;
    bool DeleteKey(const std::string& key) override;

    std::function<void()> onWrite;

private:
    std::optional<std::string> Raw(const std::string& key);
    bool Write(const std::string& key, const std::string& raw);
};

}  // namespace tp
