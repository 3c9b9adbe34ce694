/*
 * Keeps one archive and its folder path in a function-local static shared by all the calls here.
 * Sprite, sound and font requests go to the archive, while music needs only the path. Before Open
 * and after Close every request comes back empty.
 */
#include "scenes/SceneAssets.h"

#include <set>

#include "platform/Log.h"
#include "platform/assets/MusicFile.h"
#include "platform/assets/StartArchive.h"

namespace tp::SceneAssets {

namespace {
struct State {
    std::string path;
    std::unique_ptr<StartArchive> archive;
    std::set<std::string> reported;
};
State& S() {
    static State s;
    return s;
}
// The insert succeeds only for a new text, so a repeated request logs nothing more; Close does not
// clear the set.
void ReportOnce(const std::string& what) {
    if (S().reported.insert(what).second) Log::Warning(what);
}
}  // namespace

bool Open(const std::string& assetPath) {
    if (S().archive && S().path == assetPath) return true;
    S().path = assetPath;
    S().archive = StartArchive::Open(assetPath);
    return S().archive != nullptr;
}

bool IsOpen() {
    return S().archive != nullptr;
}

void Close() {
    S().archive.reset();
    S().path.clear();
}

SpritePtr Sprite(const std::string& name) {
    if (!S().archive) {
        ReportOnce("no start archive: sprite '" + name + "' is missing");
        return nullptr;
    }
    return S().archive->Sprite(name);
}

AudioClipPtr Sound(const std::string& name) {
    if (!S().archive) {
        ReportOnce("no start archive: sound '" + name + "' is missing");
        return nullptr;
    }
    return S().archive->Sound(name);
}

AudioClipPtr Music() {
    // The path stays set when the archive fails to open, so music can still be tried.
    if (S().path.empty()) return nullptr;
    return MusicFile::Open(S().path);
}

std::optional<std::string> FontBytes() {
    if (!S().archive) return std::nullopt;
    return S().archive->FontBytes();
}

}  // namespace tp::SceneAssets
