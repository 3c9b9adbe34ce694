// tilepath-cli record: loads the player record as the game does at start-up (preferences entry, then
// the file, then a fresh record; one more app start counted) and prints it as the stored document's
// JSON. It writes nothing: no save, no unreadable copy kept aside, no preferences store created or repaired.
//
//   tilepath-cli record --data-dir DIR [--seed S]
#include <iostream>
#include <memory>

#include "Commands.h"
#include "DataOptions.h"

namespace tp::cli {

void RegisterRecordCommand(CLI::App& app) {
    auto options = std::make_shared<DataOptions>();
    CLI::App* record =
        app.add_subcommand("record", "Print the player record as the game loads it, without saving");
    options->AddTo(*record, /*dataDirRequired=*/true);
    record->callback([options] {
        Guarded("record", [&] {
            Prepare("record", *options);
            const PlayerData loaded = LoadRecordReadOnly(*options);
            std::cout << PlayerDocument::Write(loaded) << "\n" << std::flush;
        });
    });
}

}  // namespace tp::cli
