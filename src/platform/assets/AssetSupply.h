// Tile-set archives that are not all at hand when the game starts: the web game fetches them over the network
// into its asset folder as levels need them. An engine without a supply (the desktop, tests, tools) has every
// archive in its asset folder from the start.
#pragma once

namespace tp {

class AssetSupply {
public:
    virtual ~AssetSupply() = default;
    // Tile set `number` (1 .. 19) can be opened from the asset folder now.
    virtual bool TileSetAvailable(int number) = 0;
    // Fetch tile set `number` in the background; TileSetAvailable turns true once it is there. Asking again
    // while a fetch runs starts no second one; asking after a failed fetch tries again.
    virtual void RequestTileSet(int number) = 0;
};

}  // namespace tp
