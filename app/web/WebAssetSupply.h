// The web game's tile sets and music: the page fetches each one into the asset folder (/assets/sets/setN,
// /assets/music/bgm.ogg) when the game asks for it, through the service worker's cache; the start set and
// whatever an earlier visit cached are written there before the game starts (shell.html).
#pragma once

#include <set>
#include <string>

#include "platform/assets/AssetSupply.h"

namespace tp::web {

class WebAssetSupply : public AssetSupply {
public:
    explicit WebAssetSupply(std::string assetPath) : assetPath_(std::move(assetPath)) {}
    bool TileSetAvailable(int number) override;
    void RequestTileSet(int number) override;
    bool MusicAvailable() override;
    void RequestMusic() override;
    bool MusicFetchFailed() override;

    // While held, the game's requests (sets and music) wait, so that nothing competes with the first board's
    // own downloads; releasing sends them. FetchNow never waits (the first board's own set).
    void Hold(bool held);
    bool held() const { return held_; }
    void FetchNow(int number);
    // The last fetch of tile set `number` failed (offline and not cached, or the server had none).
    bool FetchFailed(int number);

private:
    std::string assetPath_;
    bool held_ = false;
    std::set<int> waiting_;
    bool musicWaiting_ = false;
};

}  // namespace tp::web
