// The lab's event log: one JSON object a line, each with the frame it happened in (frames of 1/60 s from the
// level's entry) and its time in whole milliseconds. Only integers and texts go in, so the same game writes
// the same bytes on every platform.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

namespace tp::lab {

class EventLog {
public:
    explicit EventLog(std::ostream* out = nullptr) : out_(out) {}
    bool enabled() const { return out_ != nullptr; }
    // Writes {"frame":F,"ms":T,"event":name, ...fields}.
    void Write(int64_t frame, const std::string& name, const nlohmann::ordered_json& fields = {});

private:
    std::ostream* out_;
};

}  // namespace tp::lab
