/*
 * Joins the fixed music path to the asset folder, reads the whole file into memory and hands the
 * bytes to DecodeSound, whose result, null included, goes back unchanged.
 */
#include "platform/assets/MusicFile.h"

#include "platform/Log.h"
#include "platform/assets/Decode.h"
#include "platform/storage/Files.h"

namespace tp::MusicFile {

std::string PathFor(const std::string& assetPath) {
    return assetPath + "/music/bgm.ogg";
}

AudioClipPtr Open(const std::string& assetPath) {
    const std::string path = PathFor(assetPath);
    std::optional<std::string> bytes = Files::ReadAll(path);
    if (!bytes) {
        Log::Warning("music: " + path + " cannot be read; the music stays silent");
        return nullptr;
    }
    return DecodeSound(*bytes, "bgm");
}

}  // namespace tp::MusicFile
