#include "platform/JsonText.h"

namespace tp {

std::optional<Json> ParseJson(std::string_view text) {
    // The document builder alone, without the filtering parser that parse() instantiates beside it for a
    // callback the game never passes.
    Json doc;
    nlohmann::detail::json_sax_dom_parser<Json> builder(doc, /*allow_exceptions_=*/false);
    if (!Json::sax_parse(text.data(), text.data() + text.size(), &builder)) return std::nullopt;
    return doc;
}

}  // namespace tp
