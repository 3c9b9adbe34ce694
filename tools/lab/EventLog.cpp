/*
 * Turns an event into one line of JSON; a field named frame, ms or event overrides the standard
 * value, and no stream means no output.
 */
#include "EventLog.h"

#include "LevelBot.h"

namespace tp::lab {

void EventLog::Write(int64_t frame, const std::string& name, const nlohmann::ordered_json& fields) {
    if (!out_) return;
    nlohmann::ordered_json line{
        {"frame", frame}, {"ms", frame * 1000 / LevelBot::kFramesPerSecond}, {"event", name}};
    if (fields.is_object())
        for (const auto& [key, value] : fields.items()) line[key] = value;
    *out_ << line.dump() << '\n';
}

}  // namespace tp::lab
