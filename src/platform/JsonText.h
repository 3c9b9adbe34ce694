// The game's one way of reading a JSON text. Every reader goes through it, so the web build carries one copy
// of the JSON parser: each document type and each kind of input iterator would instantiate another.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace tp {

// Keys keep the order of the text (documents are written back in the order they were read).
using Json = nlohmann::ordered_json;

// The document when text is exactly one JSON value (whitespace around it allowed); nullopt otherwise.
// Never throws. Takes time linear in the text, however many keys an object holds.
std::optional<Json> ParseJson(std::string_view text);

}  // namespace tp
