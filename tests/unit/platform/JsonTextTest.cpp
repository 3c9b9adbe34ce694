// The one JSON reader: documents of any shape, keys in the order of the text, a repeated key's later value in
// the place of the first (in small objects and in objects of many keys alike, which keep an index of their
// keys), and nothing but one whole value accepted.
#include <gtest/gtest.h>

#include <string>

#include "platform/JsonText.h"

namespace tp {
namespace {

// An object of `count` keys "k0" ... valued by their numbers, k1's value written as `k1`, and `tail` after.
std::string Object(int count, const std::string& k1, const std::string& tail = "") {
    std::string text = "{";
    for (int k = 0; k < count; ++k)
        text += (k ? ",\"k" : "\"k") + std::to_string(k) + "\":" + (k == 1 ? k1 : std::to_string(k));
    return text + tail + "}";
}

TEST(JsonText, DocumentsReadAsTheirTextSays) {
    struct Case {
        std::string text;
        std::string dump;  // what the document writes back; empty: no document
    };
    const Case cases[] = {
        {R"({"b":1,"a":[true,null,"x",-2,2.5,{"c":{}}]})", R"({"b":1,"a":[true,null,"x",-2,2.5,{"c":{}}]})"},
        {R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})"},
        {Object(3, "1", R"(,"k1":"again")"), Object(3, "\"again\"")},
        {Object(40, "1", R"(,"k1":"again","k39":[1])"), Object(39, "\"again\"", R"(,"k39":[1])")},
        {"[" + Object(40, "1", R"(,"k1":2)") + "," + Object(2, "{}", R"(,"k1":[])") + "]",
         "[" + Object(40, "2") + "," + Object(2, "[]") + "]"},
        {" [ 1 , 2 ] ", "[1,2]"},
        {"7", "7"},
        {"", ""},
        {R"({"a":1} {"a":2})", ""},
        {R"({"a":)", ""},
        {"[1,]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto doc = ParseJson(c.text);
        if (c.dump.empty()) {
            EXPECT_FALSE(doc);
        } else {
            ASSERT_TRUE(doc);
            EXPECT_EQ(doc->dump(), c.dump);
        }
    }
}

}  // namespace
}  // namespace tp
