// Appends one JSON object per line to a file: the local analytics, attribution, app-event and crash logs.
#pragma once

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tp {

class JsonLinesSink {
public:
    // Writes to `path` (an empty path writes nothing); every occurrence of a non-empty `secrets` entry in
    // any key or text is replaced by "[redacted]" before the line is written.
    JsonLinesSink(std::string path, std::vector<std::string> secrets);
    // Appends {"call": call, ...fields of args}; false (and one warning in the log) when it cannot be
    // written.
    bool Write(const std::string& call,
               const nlohmann::ordered_json& args = nlohmann::ordered_json::object());
    // The file written to.
    const std::string& Path() const { return path_; }

private:
    std::string Redact(std::string text) const;
    nlohmann::ordered_json Redact(const nlohmann::ordered_json& value) const;
    std::string path_;
    std::vector<std::string> secrets_;
    std::mutex mutex_;
    bool warned_ = false;
};

}  // namespace tp
