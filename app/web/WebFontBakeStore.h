// The font's baked glyph atlases, kept from one visit to the next in the browser's cache storage: the page
// reads the kept bake before the game starts and holds it for the game (shell.html), and puts a fresh bake
// into its cache once the game is drawn. The font checks what it reads (FontAtlas), so a missing, damaged or
// outdated bake only costs one more bake.
#pragma once

#include <optional>
#include <string>

#include "render/FontAtlas.h"

namespace tp::web {

class WebFontBakeStore : public render::FontBakeStore {
public:
    std::optional<std::string> Read() override;
    void Write(std::string bake) override;
    // For the page's probe: "kept" when the font took the kept bake, "baked" when it baked (with or without a
    // kept one to look at), "none" before the font is loaded.
    const char* Outcome() const;

private:
    bool read_ = false;
    bool loaded_ = false;
    bool written_ = false;
};

}  // namespace tp::web
