#include "WebAssetSupply.h"

#include <emscripten.h>

#include "platform/assets/MusicFile.h"
#include "platform/assets/TileSetArchive.h"
#include "platform/storage/Files.h"

namespace {

// clang-format off: the formatter would break the JavaScript inside EM_JS.
// shell.html's fetch: one at a time per set, written into the asset folder when it arrives; a failed fetch
// (offline and not cached) is logged as a warning, and the game keeps showing a set at hand.
EM_JS(void, tp_js_request_tile_set, (int number), {
    if (Module.tpRequestTileSet) Module.tpRequestTileSet(number);
});

EM_JS(int, tp_js_tile_set_failed, (int number), {
    return Module.tpTileSetFailed ? Module.tpTileSetFailed(number) : 0;
});

EM_JS(void, tp_js_request_music, (), {
    if (Module.tpRequestMusic) Module.tpRequestMusic();
});

EM_JS(int, tp_js_music_failed, (), {
    return Module.tpMusicFailed ? Module.tpMusicFailed() : 0;
});
// clang-format on

}  // namespace

namespace tp::web {

bool WebAssetSupply::FetchFailed(int number) {
    return tp_js_tile_set_failed(number) != 0;
}

bool WebAssetSupply::TileSetAvailable(int number) {
    return number >= 1 && number <= TileSetArchive::kSetCount &&
           Files::Exists(TileSetArchive::PathFor(assetPath_, number));
}

void WebAssetSupply::RequestTileSet(int number) {
    if (held_)
        waiting_.insert(number);
    else
        FetchNow(number);
}

void WebAssetSupply::FetchNow(int number) {
    if (number >= 1 && number <= TileSetArchive::kSetCount && !TileSetAvailable(number))
        tp_js_request_tile_set(number);
}

bool WebAssetSupply::MusicAvailable() {
    return Files::Exists(MusicFile::PathFor(assetPath_));
}

void WebAssetSupply::RequestMusic() {
    if (held_)
        musicWaiting_ = true;
    else if (!MusicAvailable())
        tp_js_request_music();
}

bool WebAssetSupply::MusicFetchFailed() {
    return !held_ && tp_js_music_failed() != 0;
}

void WebAssetSupply::Hold(bool held) {
    held_ = held;
    if (held_) return;
    for (int number : waiting_) FetchNow(number);
    waiting_.clear();
    if (musicWaiting_) RequestMusic();
    musicWaiting_ = false;
}

}  // namespace tp::web
