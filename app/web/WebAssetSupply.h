// The web game's tile sets: the page fetches each one into the asset folder (/assets/sets/setN) when the game
// asks for it, through the service worker's cache; the start set and every set cached by an earlier visit are
// written there before the game starts (shell.html).
#pragma once

#include <string>

#include "platform/assets/AssetSupply.h"

namespace tp::web {

class WebAssetSupply : public AssetSupply {
public:
    explicit WebAssetSupply(std::string assetPath) : assetPath_(std::move(assetPath)) {}
    bool TileSetAvailable(int number) override;
    void RequestTileSet(int number) override;

private:
    std::string assetPath_;
};

}  // namespace tp::web
