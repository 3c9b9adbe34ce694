// Fuzzes the player record reader and the store's load with any stored text: a usable record always
// comes out, and a readable document survives a save.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "game_data/Crypt.h"
#include "game_data/PlayerData.h"
#include "game_data/PlayerRecordStore.h"
#include "platform/Log.h"
#include "platform/storage/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    tp::Log::SetEnabled(false);

    if (auto record = tp::PlayerDocument::Parse(input)) {
        const std::string written = tp::PlayerDocument::Write(*record);
        auto again = tp::PlayerDocument::Parse(written);
        if (!again || tp::PlayerDocument::Write(*again) != written) std::abort();
    }

    // Through the store: the text as the preferences entry, enciphered and raw.
    static const std::string folder = [] {
        auto dir = std::filesystem::temp_directory_path() / ("tilepath-fuzz-record-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir.string();
    }();
    for (const std::string& stored : {tp::Crypt::Encrypt(input), std::string(input)}) {
        tp::MemoryPreferences prefs;
        prefs.SetString("sav", stored);
        std::filesystem::remove(folder + "/sav");
        tp::PlayerRecordStore store(prefs, folder);
        const tp::PlayerData loaded = store.Load();
        if (store.lastSource() == tp::PlayerRecordStore::Source::Preferences) {
            store.Save(loaded);
            tp::PlayerRecordStore reopened(prefs, folder);
            if (tp::PlayerDocument::Write(reopened.Load()).empty()) std::abort();
        }
    }
    return 0;
}
