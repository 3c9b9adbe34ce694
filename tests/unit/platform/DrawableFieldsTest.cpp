// A drawable's fields all live in its ...Fields struct, whose HashShown must name every one of them to
// compile, so partial redraw cannot miss a new one. The headers' size checks catch a field added to the class
// itself; these also catch one small enough to hide in the padding after the last base.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>

#include "platform/render/Renderers.h"

namespace tp {
namespace {

// A byte placed right after everything of T: it moves when T holds more than its bases.
template <class T>
struct ByteAfter : T {
    char after = 0;
};

template <class T>
std::ptrdiff_t EndOf() {
    auto probe = std::make_unique<ByteAfter<T>>();
    return reinterpret_cast<const char*>(&probe->after) - reinterpret_cast<const char*>(probe.get());
}

TEST(DrawableFields, EveryDrawableHoldsNothingBesideItsFields) {
    struct Case {
        const char* drawable;
        std::ptrdiff_t end, fieldsEnd;
    };
    const Case cases[] = {
        {"SpriteRenderer", EndOf<SpriteRenderer>(), EndOf<FieldsOnly<Component, SpriteRendererFields>>()},
        {"Graphic", EndOf<Graphic>(), EndOf<FieldsOnly<Component, GraphicFields>>()},
        {"Image", EndOf<Image>(), EndOf<FieldsOnly<Graphic, ImageFields>>()},
        {"Text", EndOf<Text>(), EndOf<FieldsOnly<Graphic, TextFields>>()},
        {"LineRenderer", EndOf<LineRenderer>(), EndOf<FieldsOnly<Component, LineRendererFields>>()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.end, c.fieldsEnd) << c.drawable << ": put the field in its Fields struct";
}

}  // namespace
}  // namespace tp
