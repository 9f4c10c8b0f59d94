// tocsinet-db create: a new, empty store file, the reminders layout or given columns.
#include <cstdint>

#include "reminders/reminders_layout.h"
#include "tools/column_args.h"
#include "tools/command.h"
#include "tools/tool_output.h"

namespace {

constexpr size_t MAX_DESCRIPTION = 31;

int RunCreate(const Command& command, const CommandLine& line) {
    const std::string& path = line.positional[0];
    // The arguments after FILE are the columns, possibly none. The minimum of one positional
    // argument keeps begin() + 1 within the vector.
    std::vector<std::string> arguments(line.positional.begin() + 1, line.positional.end());
    const std::string* description = line.Value("description");
    // The limit is in bytes, not characters: 31 pass and 32 do not, and a letter outside ASCII
    // takes two or more in UTF-8.
    if (description && description->size() > MAX_DESCRIPTION) {
        return UsageError(command, "the description has more than 31 bytes");
    }

    DATABASE database;
    if (line.Has("reminders")) {
        // The reminders layout is fixed, so columns given with it are refused and not silently
        // dropped.
        if (!arguments.empty()) return UsageError(command, "--reminders takes no COLUMN");
        if (CreateRemindersDatabase(&database, path.c_str(),
                                    description ? description->c_str() : nullptr) != 0) {
            return StoreError(&database);
        }
        return EXIT_OK;
    }

    if (arguments.empty()) return UsageError(command, "give --reminders or at least one COLUMN");
    std::vector<COLUMN_ENTRY> columns;
    std::string error;
    // All columns are parsed before Create is called, so a mistake in the last one still leaves no
    // new file behind.
    if (!ParseColumnArguments(arguments, &columns, &error)) return UsageError(command, error);
    if (database.Create(path.c_str(), description ? description->c_str() : "",
                        static_cast<int>(columns.size()), columns.data()) != 0) {
        return StoreError(&database);
    }
    return EXIT_OK;
}

}  // namespace

const Command kCreateCommand = {
    "create",
    "  tocsinet-db create FILE --reminders [--description TEXT]\n"
    "  tocsinet-db create FILE [--description TEXT] COLUMN...\n"
    "Creates a new, empty store file; an existing file is never replaced.\n"
    "  --reminders         the reminders layout: Frequency, Message, Date, Time,\n"
    "                      RepeatDay, LastDayDone\n"
    "  --description TEXT  the file's description, at most 31 bytes\n"
    "  COLUMN              NAME:TYPE[:LENGTH[:DECIMALS]], TYPE one of string char\n"
    "                      short long float date time; without LENGTH the type's\n"
    "                      width (a string needs its LENGTH)\n",
    {{"reminders", false}, {"description", true}},
    1,
    SIZE_MAX,
    RunCreate,
};
