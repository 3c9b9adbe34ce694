# Writes a C++ source holding the term tables of assets/localization/*.json as raw strings.
# Run as: cmake -DOUT=<file.cpp> -DTABLES=<a.json;b.json;...> -P EmbedLocalization.cmake
# English comes first; each table's language is its file name.
set(body "")
set(ordered "")
foreach(f IN LISTS TABLES)
    get_filename_component(lang ${f} NAME_WE)
    if(lang STREQUAL "en")
        list(PREPEND ordered ${f})
    else()
        list(APPEND ordered ${f})
    endif()
endforeach()
foreach(f IN LISTS ordered)
    get_filename_component(lang ${f} NAME_WE)
    file(READ ${f} text)
    string(FIND "${text}" ")tpterms\"" clash)
    if(NOT clash EQUAL -1)
        message(FATAL_ERROR "${f} contains the raw-string end marker")
    endif()
    string(APPEND body "        {\"${lang}\", R\"tpterms(${text})tpterms\"},\n")
endforeach()
file(WRITE ${OUT}
"// Generated from assets/localization at build time; do not edit.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tp::GeneratedLocalization {
const std::vector<std::pair<std::string, std::string_view>>& Tables() {
    static const std::vector<std::pair<std::string, std::string_view>> tables = {
${body}    };
    return tables;
}
}  // namespace tp::GeneratedLocalization
")
