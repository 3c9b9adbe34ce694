// Reading the game's JSON documents without exceptions. A text that is not a whole document is unreadable;
// unknown keys are ignored and a missing key leaves its field as it was. A known key whose value has the
// wrong type (or lies out of its range) also leaves its field as it was and is named in badKeys(): a strict
// reader (the catalogue) takes the document as unreadable then, a lenient one (the player record) keeps
// every other field. A list keeps the elements that read.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/JsonText.h"

namespace tp::json_read {

using Json = tp::Json;

// Parses a whole document. NUL characters after it (the cipher's zero padding) end the input.
inline std::optional<Json> ParseDocument(std::string_view text) {
    while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
    return ParseJson(text);
}

inline bool AsInt32(const Json& v, int32_t& out) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
        out = static_cast<int32_t>(u);
        return true;
    }
    if (v.is_number_integer()) {
        const auto s = v.get<int64_t>();
        if (s < std::numeric_limits<int32_t>::min() || s > std::numeric_limits<int32_t>::max()) return false;
        out = static_cast<int32_t>(s);
        return true;
    }
    return false;
}

// Reads the keys of one JSON object into fields; ok() turns false at the first value of the wrong type, and
// the reader goes on with the other keys.
class ObjectReader {
public:
    explicit ObjectReader(const Json& object) : object_(object), isObject_(object.is_object()) {}
    bool ok() const { return isObject_ && bad_.empty(); }
    // The keys whose values could not be read (their fields kept their value).
    const std::vector<std::string>& badKeys() const { return bad_; }

    void Int(const char* key, int32_t& out) {
        if (const Json* v = Find(key); v && !AsInt32(*v, out)) Bad(key);
    }
    template <typename Enum>
    void EnumValue(const char* key, Enum& out) {
        int32_t raw = static_cast<int32_t>(out);
        Int(key, raw);
        out = static_cast<Enum>(raw);
    }
    void OptInt(const char* key, std::optional<int32_t>& out) {
        if (const Json* v = Find(key)) {
            int32_t value = 0;
            if (AsInt32(*v, value))
                out = value;
            else
                Bad(key);
        }
    }
    void UInt32(const char* key, uint32_t& out) {
        if (const Json* v = Find(key)) {
            int64_t value = -1;
            if (v->is_number_unsigned()) {
                const auto u = v->get<uint64_t>();
                if (u <= std::numeric_limits<uint32_t>::max()) value = static_cast<int64_t>(u);
            } else if (v->is_number_integer()) {
                value = v->get<int64_t>();
            }
            if (value >= 0 && value <= static_cast<int64_t>(std::numeric_limits<uint32_t>::max()))
                out = static_cast<uint32_t>(value);
            else
                Bad(key);
        }
    }
    void Bool(const char* key, bool& out) {
        if (const Json* v = Find(key)) {
            if (v->is_boolean())
                out = v->get<bool>();
            else
                Bad(key);
        }
    }
    void NullableString(const char* key, std::optional<std::string>& out) {
        if (const Json* v = Find(key)) {
            if (v->is_null())
                out.reset();
            else if (v->is_string())
                out = v->get<std::string>();
            else
                Bad(key);
        }
    }
    void NullableIntList(const char* key, std::optional<std::vector<int32_t>>& out) {
        if (const Json* v = Find(key)) {
            if (v->is_null()) {
                out.reset();
                return;
            }
            if (!v->is_array()) {
                Bad(key);
                return;
            }
            std::vector<int32_t> list;
            list.reserve(v->size());
            bool allRead = true;
            for (const Json& e : *v) {
                int32_t value = 0;
                if (AsInt32(e, value))
                    list.push_back(value);
                else
                    allRead = false;
            }
            if (!allRead) Bad(key);
            out = std::move(list);
        }
    }
    // The value under key when present; callers check its type.
    const Json* Find(const char* key) const {
        if (!isObject_) return nullptr;
        auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }
    // Marks the value under key as unreadable.
    void Bad(const char* key) { bad_.emplace_back(key); }

private:
    const Json& object_;
    bool isObject_;
    std::vector<std::string> bad_;
};

}  // namespace tp::json_read
