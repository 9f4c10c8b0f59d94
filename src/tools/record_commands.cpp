// tocsinet-db delete, undelete, lock and unlock: one record's status byte.
#include <cstdint>

#include "tools/argument_values.h"
#include "tools/command.h"
#include "tools/tool_output.h"

namespace {

// The four commands differ only in the DATABASE method they pass as operation; parsing, opening
// and reporting are shared.
int RunRecordCommand(const Command& command, const CommandLine& line,
                     int (DATABASE::*operation)(long)) {
    long record = 0;
    // The number is checked before the store is opened, so a typing error never touches the file.
    // The range is that of a signed 32-bit integer: 2147483647 passes and 2147483648 is a usage
    // error. Negative numbers are within it, so judging them is left to operation.
    if (!ParseInteger(line.positional[1], INT32_MIN, INT32_MAX, &record)) {
        return UsageError(command, "RECNO must be a record number");
    }
    DATABASE database;
    if (!OpenStore(&database, line.positional[0])) return EXIT_STORE_ERROR;
    // The inner parentheses are needed because a call binds tighter than .* does. A nonzero result
    // becomes the store's message and status 1; success prints nothing.
    if ((database.*operation)(record) != 0) return StoreError(&database);
    return EXIT_OK;
}

int RunDelete(const Command& c, const CommandLine& l) {
    return RunRecordCommand(c, l, &DATABASE::Delete);
}
int RunUndelete(const Command& c, const CommandLine& l) {
    return RunRecordCommand(c, l, &DATABASE::UnDelete);
}
int RunLock(const Command& c, const CommandLine& l) {
    return RunRecordCommand(c, l, &DATABASE::Lock);
}
int RunUnlock(const Command& c, const CommandLine& l) {
    return RunRecordCommand(c, l, &DATABASE::UnLock);
}

}  // namespace

const Command kDeleteCommand = {
    "delete",
    "  tocsinet-db delete FILE RECNO\n"
    "Marks record RECNO (counted from 0) deleted; compress removes it for good.\n",
    {},
    2,
    2,
    RunDelete,
};

const Command kUndeleteCommand = {
    "undelete",
    "  tocsinet-db undelete FILE RECNO\n"
    "Makes the deleted record RECNO present again.\n",
    {},
    2,
    2,
    RunUndelete,
};

const Command kLockCommand = {
    "lock",
    "  tocsinet-db lock FILE RECNO\n"
    "Marks record RECNO locked.\n",
    {},
    2,
    2,
    RunLock,
};

const Command kUnlockCommand = {
    "unlock",
    "  tocsinet-db unlock FILE RECNO\n"
    "Takes the lock mark off record RECNO.\n",
    {},
    2,
    2,
    RunUnlock,
};
