#include "WebFontBakeStore.h"

#include <emscripten.h>

namespace {

// clang-format off: the formatter would break the JavaScript inside EM_JS.
// The page holds the kept bake as bytes (shell.html): copied straight into the game's memory in one go, since
// reading 1.4 MB through the file system's streams takes a throttled phone a quarter of a second.
EM_JS(int, tp_js_kept_font_bake_size, (), {
    return Module.tpKeptFontBake ? Module.tpKeptFontBake.length : -1;
});

EM_JS(void, tp_js_take_kept_font_bake, (char* into), {
    HEAPU8.set(Module.tpKeptFontBake, into);
    Module.tpKeptFontBake = null;
});

EM_JS(void, tp_js_keep_font_bake, (const char* bytes, int length), {
    if (Module.tpKeepFontBake) Module.tpKeepFontBake(HEAPU8.slice(bytes, bytes + length));
});
// clang-format on

}  // namespace

namespace tp::web {

std::optional<std::string> WebFontBakeStore::Read() {
    loaded_ = true;
    const int size = tp_js_kept_font_bake_size();
    if (size < 0) return std::nullopt;
    read_ = true;
    std::string kept(static_cast<size_t>(size), '\0');
    if (size > 0) tp_js_take_kept_font_bake(kept.data());
    return kept;
}

void WebFontBakeStore::Write(std::string bake) {
    loaded_ = true;
    written_ = true;
    tp_js_keep_font_bake(bake.data(), static_cast<int>(bake.size()));
}

const char* WebFontBakeStore::Outcome() const {
    if (!loaded_) return "none";
    return read_ && !written_ ? "kept" : "baked";
}

}  // namespace tp::web
