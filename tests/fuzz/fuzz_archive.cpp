// Fuzz target for the archive loader and everything that reads what comes out of an archive:
// the zip directory and entries, the tile-set listing, the start archive's manifest, PNG and
// Ogg/WAV decoding. Input: the first byte picks the header length (0, 2 or 6 bytes are skipped,
// as for a bare zip, the start archive and a tile set); the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Log.h"
#include "platform/archive/Archive.h"
#include "platform/assets/Decode.h"
#include "platform/assets/StartArchive.h"
#include "platform/assets/TileSetArchive.h"

namespace {

bool EndsWith(const std::string& text, const char* suffix) {
    std::string tail(suffix);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        tp::Log::SetEnabled(false);
        return true;
    }();
    (void)quiet;
    if (size < 1) return 0;
    static const uint64_t kOffsets[] = {0, 2, 6};
    const uint64_t offset = kOffsets[data[0] % 3];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    if (auto archive = tp::Archive::OpenMemory(bytes, offset, "fuzz")) {
        for (const auto& name : archive->Names()) {
            archive->Contains(name);
            auto entry = archive->Read(name);
            if (!entry) continue;
            if (EndsWith(name, ".png")) tp::DecodeImage(*entry, name);
            if (EndsWith(name, ".ogg") || EndsWith(name, ".wav")) tp::DecodeSound(*entry, name);
        }
        archive->Read("no such entry");
    }
    for (int number : {1, 2}) {
        if (auto set =
                tp::TileSetArchive::FromArchive(tp::Archive::OpenMemory(bytes, offset, "fuzz"), number)) {
            set->Theme();
            set->LoadFaces();
        }
    }
    if (auto start = tp::StartArchive::FromArchive(tp::Archive::OpenMemory(bytes, offset, "fuzz"))) {
        for (const auto& name : start->SpriteNames()) start->Sprite(name);
        for (const auto& name : start->SoundNames()) start->Sound(name);
        start->FontBytes();
    }
    // The decoders straight on the input too, so they are fuzzed without a valid zip around them.
    tp::DecodeImage(bytes, "fuzz");
    tp::DecodeSound(bytes, "fuzz");
    return 0;
}
