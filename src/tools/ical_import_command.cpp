// tocsinet-db ical-import: appends the items of an iCalendar file that are reminders.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "calendar/reminders_calendar.h"
#include "tools/command.h"
#include "tools/home_reminders.h"
#include "tools/tool_output.h"

namespace {

// Calendar files larger than this are refused rather than read into memory.
constexpr std::streamoff kMaxCalendarBytes = 64 << 20;

bool ReadWholeFile(const std::string& path, std::string* text, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot open " + path;
        return false;
    }
    in.seekg(0, std::ios::end);
    // tellg gives -1 when the position cannot be had, as on a stream that cannot seek. That must
    // be refused before the cast to size_t below, which would turn it into a huge size.
    std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxCalendarBytes) {
        *error = path + " is not a calendar file of at most 64 MiB";
        return false;
    }
    in.seekg(0);
    text->resize(static_cast<size_t>(size));
    // read fails when fewer than size bytes arrive, so a file that shrank after it was measured is
    // refused. An empty file passes as empty text.
    if (!in.read(text->data(), size)) {
        *error = "cannot read " + path;
        return false;
    }
    return true;
}

int RunIcalImport(const Command&, const CommandLine& line) {
    std::string path;
    if (!FindRemindersFile(line, 2, &path)) return EXIT_STORE_ERROR;
    // The last argument is the calendar in both forms: positional[0] when FILE is left out,
    // positional[1] when it is given.
    const std::string& calendarPath = line.positional.back();
    std::string text, error;
    // The calendar is read and parsed before the store is opened, so a bad calendar file appends
    // nothing.
    if (!ReadWholeFile(calendarPath, &text, &error)) return ToolError(error);
    std::vector<CalendarItem> items;
    if (!ReadCalendarText(text, &items, &error)) return ToolError(calendarPath + ": " + error);

    DATABASE database;
    if (!OpenReminders(&database, path)) return EXIT_STORE_ERROR;
    long skipped = 0;
    long imported = AppendCalendarItems(
        &database, items, [&](const CalendarItem& item, const std::string& reason) {
            // The lambda counts while AppendCalendarItems runs, so skipped is final only once that
            // call has returned.
            ++skipped;
            std::fprintf(stderr, "tocsinet-db: %s skipped: %s\n", DescribeItem(item).c_str(),
                         reason.c_str());
        });
    if (imported < 0) return StoreError(&database);
    for (const CalendarItem& item : items) {
        // A cut message is only noted: it adds nothing to skipped and leaves the status alone.
        if (item.mapped && item.cut) {
            std::fprintf(stderr, "tocsinet-db: %s: the message was cut to fit\n",
                         DescribeItem(item).c_str());
        }
    }
    std::printf("imported %ld, skipped %ld\n", imported, skipped);
    // Skipped items are no failure: the status is EXIT_OK even when nothing was imported.
    return EXIT_OK;
}

}  // namespace

const Command kIcalImportCommand = {
    "ical-import",
    "  tocsinet-db ical-import [FILE] ICSFILE\n"
    "Appends to the reminders file FILE (default: your own Tocsinet.db) every VEVENT\n"
    "and VTODO of the iCalendar file\n"
    "ICSFILE that is a reminder: once, or repeating daily, on weekdays, weekly on one\n"
    "day or monthly on one day, at a time of day. Other items are skipped with one line\n"
    "on standard error each, as are reminders FILE already holds. Prints\n"
    "\"imported N, skipped M\".\n",
    {},
    1,
    2,
    RunIcalImport,
};
