/*
 * Finds the occasions missed in a time span, marks them and reports them. CatchUpReminders goes
 * through the records and lets WalkMissedOccasions advance the marker in a local copy of each. A
 * reminder's occasions are collected first, then the record is written, and only then do the
 * callbacks run, so each of them sees the final marker.
 */
#include "reminders/catch_up.h"

#include <cstring>
#include <vector>

#include "reminders/reminder_due.h"
#include "reminders/reminder_message.h"
#include "reminders/reminder_occasion.h"
#include "reminders/reminder_text.h"
#include "reminders/reminders_layout.h"

int ValidCatchUpDays(int days) {
    return days >= 0 && days <= MAX_CATCH_UP_DAYS ? days : DEFAULT_CATCH_UP_DAYS;
}

int WalkMissedOccasions(REMINDER_DATA* reminder, time_t from, time_t until,
                        const std::function<void(time_t occasion)>& onOccasion) {
    int count = 0;
    time_t at = from;
    while (at < until) {
        time_t occasion = NextOccasion(*reminder, at);
        // An occasion exactly at until is left out, so a following span that starts there can take
        // it without counting it twice.
        if (occasion < 0 || occasion >= until) break;
        struct tm local;
        // Marks the occasion as its firing would; an occasion the rule does not fire ends
        // the walk, so it can never loop.
        if (!localtime_r(&occasion, &local) || !ReminderDue(reminder, &local)) break;
        onOccasion(occasion);
        ++count;
        // Steps past the minute just handled, so the next search does not find the same occasion
        // again.
        at = occasion + 60;
    }
    return count;
}

long CatchUpReminders(DATABASE* database, time_t from, time_t until, bool oneTimeOnly,
                      const MissedCallback& onMissed) {
    if (!HoldsReminderRecords(database)) return -1;
    long selected = database->Query(nullptr, QUERY_NEW);
    // Zero records and a negative error code both go back to the caller unchanged.
    if (selected <= 0) return selected;

    long missed = 0;
    long number = -1;
    std::vector<time_t> occasions;
    for (void* data = database->QueryGetFirst(&number); data;
         data = database->QueryGetNext(&number)) {
        REMINDER_DATA reminder;
        std::memcpy(&reminder, data, sizeof reminder);
        if (oneTimeOnly && reminder.Frequency != FREQ_DATE) continue;
        occasions.clear();
        WalkMissedOccasions(&reminder, from, until,
                            [&](time_t occasion) { occasions.push_back(occasion); });
        if (occasions.empty()) continue;
        database->Update(&reminder);

        // Done after Update, so the record is written with its message bytes as they were read.
        TerminateReminderMessage(&reminder);
        for (time_t occasion : occasions) {
            struct tm local;
            localtime_r(&occasion, &local);
            char dateLine[REMINDER_TEXT_SIZE];
            FormatDateTimeString(&reminder, &local, dateLine);
            onMissed(number, reminder, dateLine);
            ++missed;
        }
    }
    return missed;
}
