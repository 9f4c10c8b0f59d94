// tocsinet-db: the record store's command-line tool. Picks the command named by the
// first argument, parses the rest for it and runs it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/command.h"
#include "tools/tool_output.h"

namespace {

// FindCommand and PrintOverview both walk this table, so a command missing from it can be neither
// run nor listed. Its order is the order of the help text.
const Command* const kCommands[] = {
    &kCreateCommand, &kInfoCommand,       &kExportCommand,     &kLoadCommand,
    &kUpdateCommand, &kDeleteCommand,     &kUndeleteCommand,   &kLockCommand,
    &kUnlockCommand, &kCompressCommand,   &kListCommand,       &kDueCommand,
    &kAddCommand,    &kIcalExportCommand, &kIcalImportCommand, &kSyncCommand,
};

void PrintOverview(FILE* out) {
    std::fprintf(out,
                 "usage: tocsinet-db COMMAND [ARGUMENTS]\n"
                 "The Tocsinet record store's tool. Commands:\n");
    for (const Command* command : kCommands) std::fprintf(out, "%s", command->usage);
    std::fprintf(out,
                 "A failing store operation exits with status 1, a malformed command line\n"
                 "with status 2. \"tocsinet-db COMMAND --help\" shows one command.\n");
}

const Command* FindCommand(const char* name) {
    for (const Command* command : kCommands) {
        // The whole name must match, case included: "exp" does not find export.
        if (std::strcmp(command->name, name) == 0) return command;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        // The same text goes to standard error with status 2 when the command is missing, and to
        // standard output with status 0 when help is asked for.
        PrintOverview(stderr);
        return EXIT_USAGE;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
        PrintOverview(stdout);
        return EXIT_OK;
    }
    const Command* command = FindCommand(argv[1]);
    if (!command) {
        std::fprintf(stderr, "tocsinet-db: unknown command %s\n", argv[1]);
        PrintOverview(stderr);
        return EXIT_USAGE;
    }

    CommandLine line;
    std::string error;
    // argv + 2 steps over the program and command names, so "tocsinet-db info a.db" parses just
    // "a.db". With argc 2 the range is empty.
    if (!ParseCommandLine(std::vector<std::string>(argv + 2, argv + argc), command->options, &line,
                          &error)) {
        return UsageError(*command, error);
    }
    // Help comes before the argument count is checked, so "export --help" works without FILE.
    if (line.help) {
        std::printf("usage:\n%s", command->usage);
        return EXIT_OK;
    }
    // The commands index positional on the strength of this check, so minPositional must cover
    // each argument that a run function reads without testing.
    if (line.positional.size() < command->minPositional ||
        line.positional.size() > command->maxPositional) {
        return UsageError(*command, "wrong number of arguments");
    }
    return command->run(*command, line);
}
