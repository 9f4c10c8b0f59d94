// tocsinet-db compress: rewrites the file without its deleted records.
#include "tools/command.h"
#include "tools/tool_output.h"

namespace {

int RunCompress(const Command&, const CommandLine& line) {
    DATABASE database;
    // Reading the first argument without a test relies on the minimum of 1 in kCompressCommand.
    if (!OpenStore(&database, line.positional[0])) return EXIT_STORE_ERROR;
    // Any result but 0 is a failure, and what StoreError returns for this database becomes the
    // exit status.
    if (database.Compress(0) != 0) return StoreError(&database);
    return EXIT_OK;
}

}  // namespace

const Command kCompressCommand = {
    "compress",
    "  tocsinet-db compress FILE\n"
    "Rewrites FILE without its deleted records; the others are renumbered from 0.\n"
    "Works through new files NAME.new.XXXXXX and NAME.bak.XXXXXX beside the file\n"
    "and keeps its owner and permissions.\n",
    {},
    1,
    1,
    RunCompress,
};
