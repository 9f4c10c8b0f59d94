#include "tools/tool_output.h"

#include <cstdio>

#include "reminders/reminders_layout.h"

int StoreError(DATABASE* database) {
    char message[128] = "";
    int code = database->GetLastError(message);
    std::fprintf(stderr, "tocsinet-db: %s (code %d)\n", message, code);
    return EXIT_STORE_ERROR;
}

int PrintCount(DATABASE* database, long count) {
    if (count < 0) return StoreError(database);
    std::printf("%ld\n", count);
    return EXIT_OK;
}

int ToolError(const std::string& message) {
    std::fprintf(stderr, "tocsinet-db: %s\n", message.c_str());
    return EXIT_STORE_ERROR;
}

int UsageError(const Command& command, const std::string& message) {
    std::fprintf(stderr, "tocsinet-db %s: %s\nusage:\n%s", command.name, message.c_str(),
                 command.usage);
    return EXIT_USAGE;
}

bool OpenStore(DATABASE* database, const std::string& path) {
    if (database->Open(path.c_str()) == 0) return true;
    StoreError(database);
    return false;
}

bool OpenReminders(DATABASE* database, const std::string& path) {
    if (!OpenStore(database, path)) return false;
    if (HoldsReminderRecords(database)) return true;
    ToolError(path + " does not hold reminders (its records are not " +
              std::to_string(REMINDERS_RECORD_SIZE) + " bytes)");
    return false;
}
