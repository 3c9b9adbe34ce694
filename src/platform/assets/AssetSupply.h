// Tile-set archives and the music that are not all at hand when the game starts: the web game fetches them
// over the network into its asset folder as levels need them and when the music is switched on. An engine
// without a supply (the desktop, tests, tools) has every archive and the music in its asset folder from the
// start.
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

    // The music file (MusicFile) can be read from the asset folder now.
    virtual bool MusicAvailable() { return true; }
    // Fetch the music in the background: MusicAvailable turns true once it is there, MusicFetchFailed once
    // the fetch failed (offline before it was ever fetched). Asking again after a failure tries again.
    virtual void RequestMusic() {}
    virtual bool MusicFetchFailed() { return false; }
};

}  // namespace tp
