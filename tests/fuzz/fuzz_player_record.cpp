// Fuzzes the player record reader and the store's load with any stored text: a usable record always
// comes out, and a readable document survives a save.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

    // Read keeping the fields that read: what comes out writes a document that reads whole.
    std::vector<std::string> bad;
    if (auto record = tp::PlayerDocument::Parse(input, &bad)) {
        if (!tp::PlayerDocument::Parse(tp::PlayerDocument::Write(*record))) std::abort();
    }

    // Through the store: the text as the preferences entry, enciphered and raw. The data folder does
    // not exist, so keeping an unreadable text aside fails fast instead of flushing files to disk.
    static const std::string folder =
        (std::filesystem::temp_directory_path() / "tilepath-fuzz-no-such-folder" / "x").string();
    for (const std::string& stored : {tp::Crypt::Encrypt(input), std::string(input)}) {
        tp::MemoryPreferences prefs;
        prefs.SetString("sav", stored);
        tp::PlayerRecordStore store(prefs, folder);
        const tp::PlayerData loaded = store.Load();
        if (store.lastSource() == tp::PlayerRecordStore::Source::Preferences) {
            // Stored back as a save stores it (without the file's disk flush), it loads again with
            // the same progress and one more start (the count stops at its largest value).
            prefs.SetString("sav", tp::Crypt::Encrypt(tp::PlayerDocument::Write(loaded)));
            tp::PlayerRecordStore reopened(prefs, folder);
            const tp::PlayerData again = reopened.Load();
            if (reopened.lastSource() != tp::PlayerRecordStore::Source::Preferences ||
                again.lv() != loaded.lv() ||
                again.openCnt != (loaded.openCnt < UINT32_MAX ? loaded.openCnt + 1 : loaded.openCnt))
                std::abort();
        }
    }
    return 0;
}
