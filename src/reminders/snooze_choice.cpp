/*
 * Checks the snooze setting, words the choices for the menu and works out when a snooze ends.
 */
#include "reminders/snooze_choice.h"

#include <cstdio>

const int SNOOZE_CHOICES[SNOOZE_CHOICE_COUNT] = {5, 10, 15, 30, 60, SNOOZE_TOMORROW};

int ValidSnoozeMinutes(int minutes) {
    // 0 and 1441 both give 10, while 1 and 1440 are kept.
    return minutes >= 1 && minutes <= MAX_SNOOZE_MINUTES ? minutes : DEFAULT_SNOOZE_MINUTES;
}

void FormatSnoozeChoice(int choice, char* out) {
    if (choice == SNOOZE_TOMORROW)
        std::snprintf(out, 32, "Tomorrow");
    else if (choice == 60)
        std::snprintf(out, 32, "1 hour");
    else
        std::snprintf(out, 32, "%d minute%s", choice, choice == 1 ? "" : "s");
}

time_t SnoozeEnd(int choice, time_t now) {
    if (choice != SNOOZE_TOMORROW) return now + time_t(choice) * 60;
    struct tm local;
    if (!localtime_r(&now, &local)) return -1;
    // mktime carries an overrun into the next month: 32 January becomes 1 February.
    local.tm_mday += 1;
    local.tm_isdst = -1;  // tomorrow may be on the other side of a change of summer time
    return mktime(&local);
}
