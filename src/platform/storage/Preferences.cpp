/*
 * Keeps strings and floats in separate maps, and each write erases the key from the other map, so
 * a key written through the setters has one kind at a time.
 */
#include "platform/storage/Preferences.h"

namespace tp {

std::optional<std::string> MemoryPreferences::GetString(const std::string& key) {
    if (failReads) return std::nullopt;
    auto it = strings.find(key);
    if (it == strings.end()) return std::nullopt;
    return it->second;
}

std::optional<float> MemoryPreferences::GetFloat(const std::string& key) {
    if (failReads) return std::nullopt;
    auto it = floats.find(key);
    if (it == floats.end()) return std::nullopt;
    return it->second;
}

bool MemoryPreferences::SetString(const std::string& key, const std::string& value) {
    if (failWrites) return false;
    // After SetFloat("a", 1) and then SetString("a", "x"), GetFloat("a") gives nullopt.
    floats.erase(key);
    strings[key] = value;
    return true;
}

bool MemoryPreferences::SetFloat(const std::string& key, float value) {
    if (failWrites) return false;
    strings.erase(key);
    floats[key] = value;
    return true;
}

bool MemoryPreferences::HasKey(const std::string& key) {
    return strings.count(key) || floats.count(key);
}

bool MemoryPreferences::DeleteKey(const std::string& key) {
    // The refusal comes before either map is touched, so a failed delete leaves the value
    // readable.
    if (failDeletes) return false;
    strings.erase(key);
    floats.erase(key);
    return true;
}

}  // namespace tp
