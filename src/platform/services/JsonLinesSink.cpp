/*
 * Writes service calls as single JSON lines with the secrets masked. Write builds the object,
 * redacts it as a tree, turns it into text and appends that under the mutex.
 */
#include "platform/services/JsonLinesSink.h"

#include <utility>

#include "platform/Log.h"
#include "platform/storage/Files.h"

namespace tp {

using Json = nlohmann::ordered_json;

JsonLinesSink::JsonLinesSink(std::string path, std::vector<std::string> secrets) : path_(std::move(path)) {
    // Empty entries are left out because an empty text is found at every position, so the
    // replacing loop in Redact would not end.
    for (auto& secret : secrets)
        if (!secret.empty()) secrets_.push_back(std::move(secret));
}

std::string JsonLinesSink::Redact(std::string text) const {
    for (const auto& secret : secrets_) {
        // The step of 10 is the length of "[redacted]", so the search resumes behind the marker
        // and a secret such as "red" is not found inside the one just inserted.
        for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 10))
            text.replace(at, secret.size(), "[redacted]");
    }
    return text;
}

Json JsonLinesSink::Redact(const Json& value) const {
    if (value.is_string()) return Redact(value.get<std::string>());
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& item : value) out.push_back(Redact(item));
        return out;
    }
    if (value.is_object()) {
        Json out = Json::object();
        for (const auto& [key, item] : value.items()) out[Redact(key)] = Redact(item);
        return out;
    }
    return value;
}

bool JsonLinesSink::Write(const std::string& call, const Json& args) {
    Json line = Json::object();
    line["call"] = call;
    if (args.is_object()) {
        // A "call" field in the arguments is skipped so that it cannot overwrite the name of the
        // call.
        for (const auto& [key, item] : args.items())
            if (key != "call") line[key] = item;
    } else if (!args.is_null()) {
        line["args"] = args;
    }
    // Redacting before dumping lets secrets with quotes or backslashes match in unescaped form.
    // Invalid UTF-8 is replaced instead of throwing.
    const std::string text = Redact(line).dump(-1, ' ', false, Json::error_handler_t::replace);
    std::lock_guard lock(mutex_);
    if (!path_.empty() && Files::AppendLine(path_, text)) return true;
    if (!warned_) {
        warned_ = true;
        Log::Warning(path_.empty() ? "service log has no file; lines are dropped"
                                   : "cannot append to service log " + path_);
    }
    return false;
}

}  // namespace tp
