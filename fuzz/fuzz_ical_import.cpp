// Fuzzes the iCalendar import: arbitrary text is read into items and the mapped ones are
// appended to a fresh reminders file. Besides staying in bounds, the import must add
// exactly what it reports, and every reminder it makes must export and read back as the
// same reminder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "calendar/calendar_text.h"
#include "calendar/ical_mapping.h"
#include "calendar/reminder_content.h"
#include "calendar/reminders_calendar.h"
#include "fuzz_files.h"
#include "reminders/reminders_layout.h"

namespace {

// A reminder survives export and import unchanged.
void RequireRoundTrip(const REMINDER_DATA& reminder) {
    struct tm today = {};
    today.tm_year = 126;
    today.tm_mon = 0;
    today.tm_mday = 31;
    std::string reason;
    icalcomponent* event = ReminderToEvent(reminder, "fuzz", today, 0, &reason);
    Require(event != nullptr, "an imported reminder has no calendar form");
    std::vector<CalendarItem> again;
    std::string error;
    Require(ReadCalendarText(CalendarText({event}), &again, &error),
            "an exported reminder does not read");
    icalcomponent_free(event);
    Require(
        again.size() == 1 && again[0].mapped && SameReminderContent(again[0].reminder, reminder),
        "an imported reminder does not read back as itself");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const std::string path = FuzzPath("ical.db");
    static bool zoned = (setenv("TZ", "Europe/Berlin", 1), tzset(), true);
    (void)zoned;
    std::vector<CalendarItem> items;
    std::string error;
    if (!ReadCalendarText(std::string(reinterpret_cast<const char*>(bytes), size), &items, &error))
        return 0;

    std::remove(path.c_str());
    DATABASE db;
    Require(CreateRemindersDatabase(&db, path.c_str(), nullptr) == 0,
            "cannot create the reminders file");
    long skipped = 0;
    long imported = AppendCalendarItems(
        &db, items, [&](const CalendarItem&, const std::string&) { ++skipped; });
    Require(imported >= 0, "the import failed on a good file");
    Require(db.GetNumberOfActiveRecords() == imported,
            "the import added another number than it reported");
    Require(static_cast<size_t>(imported + skipped) == items.size(),
            "an item was neither imported nor skipped");
    for (const CalendarItem& item : items) {
        if (item.mapped) RequireRoundTrip(item.reminder);
    }
    return 0;
}
