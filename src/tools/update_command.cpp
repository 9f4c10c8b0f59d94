// tocsinet-db update: sets one column in every selected record.
#include "tools/command.h"
#include "tools/query_options.h"
#include "tools/tool_output.h"

namespace {

int RunUpdate(const Command& command, const CommandLine& line) {
    const std::string& statement = line.positional[1];
    std::string error;
    // Both checks come before the store is opened, so an overlong statement changes no record. The
    // first one that fails leaves its message in error.
    if (!CheckStatement(statement, &error) || !CheckQueryOptions(line, &error)) {
        return UsageError(command, error);
    }
    DATABASE database;
    if (!OpenStore(&database, line.positional[0])) return EXIT_STORE_ERROR;
    // This has to come before the queries, whose comparisons it governs.
    if (line.Has("case-sensitive")) database.SetCaseSensitivity(1);
    // A failed query must stop the command here, since QueryUpdate would otherwise change records
    // that the full chain did not select. No query at all gives 0 and goes on.
    if (RunQueryOptions(&database, line) < 0) return StoreError(&database);
    return PrintCount(&database, database.QueryUpdate(statement.c_str()));
}

}  // namespace

const Command kUpdateCommand = {
    "update",
    "  tocsinet-db update FILE SET_STMT [--case-sensitive] [--where STMT] [--and STMT]\n"
    "                     [--or STMT]...\n"
    "Changes one column of every selected record (all present records without a\n"
    "query) and prints how many changed.\n"
    "  SET_STMT            \"COLUMN OP VALUE\", OP one of = + - * /; dates and times\n"
    "                      take plain numbers (1 day, 256 months, 65536 years;\n"
    "                      1 second, 256 minutes, 65536 hours)\n"
    "  --where/--and/--or  queries run first, in command-line order\n"
    "  --case-sensitive    string comparisons of the queries respect case\n",
    WithQueryOptions({{"case-sensitive", false}}),
    2,
    2,
    RunUpdate,
};
