// tilepath-cli: developer tools over the game's own code. Add a subcommand by declaring its Register
// function in Commands.h and calling it here.
#include "Commands.h"

int main(int argc, char** argv) {
    CLI::App app{"Tilepath developer tools"};
    app.require_subcommand(1);

    tp::cli::RegisterPathCommand(app);
    tp::cli::RegisterCipherCommands(app);
    tp::cli::RegisterLevelCommands(app);
    tp::cli::RegisterRecordCommand(app);
    tp::cli::RegisterPlayCommand(app);
    tp::cli::RegisterGradeCommand(app);
    tp::cli::RegisterRulesCommand(app);

    CLI11_PARSE(app, argc, argv);
    return 0;
}
