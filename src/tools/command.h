// A tocsinet-db command: its name, usage text, options, the number of positional
// arguments it takes, and the function that runs it. Each command file defines its
// Command; the table in tocsinet_db_main.cpp lists them.
#pragma once

#include <vector>

#include "tools/command_line.h"

// Exit statuses: success, a failing store operation, a malformed command line.
enum { EXIT_OK = 0, EXIT_STORE_ERROR = 1, EXIT_USAGE = 2 };

struct Command {
    const char* name;
    const char* usage;  // the synopsis and option lines, ending in a newline
    std::vector<OptionInfo> options;
    size_t minPositional;
    size_t maxPositional;
    int (*run)(const Command& command, const CommandLine& line);
};

extern const Command kCreateCommand;
extern const Command kInfoCommand;
extern const Command kExportCommand;
extern const Command kLoadCommand;
extern const Command kUpdateCommand;
extern const Command kDeleteCommand;
extern const Command kUndeleteCommand;
extern const Command kLockCommand;
extern const Command kUnlockCommand;
extern const Command kCompressCommand;
extern const Command kListCommand;
extern const Command kDueCommand;
extern const Command kAddCommand;
extern const Command kIcalExportCommand;
extern const Command kIcalImportCommand;
extern const Command kSyncCommand;
