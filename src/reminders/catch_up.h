// Catch-up: the occasions that fell due while no check ran (the program was not running,
// the machine slept, the clock was set forward) and so never fired. Each is alerted once
// as "missed" and marked fired in the file as a normal firing is, so that older copies
// of the program read the file as if it had fired on time.
#pragma once

#include <ctime>
#include <functional>

#include "db/database.h"
#include "reminders/reminder_data.h"

// "CatchUpDays" in [GENERAL]: how many days back catch-up looks; 0 turns it off. Values
// outside 0..MAX_CATCH_UP_DAYS give the default.
constexpr int DEFAULT_CATCH_UP_DAYS = 7;
constexpr int MAX_CATCH_UP_DAYS = 366;
int ValidCatchUpDays(int days);

// Walks the occasions of reminder from the moment from up to (not including) until that
// the due rule would fire with its marker, marking each as its firing would; calls
// onOccasion with the moment of each, oldest first. Returns how many there were.
int WalkMissedOccasions(REMINDER_DATA* reminder, time_t from, time_t until,
                        const std::function<void(time_t occasion)>& onOccasion);

// Called once per missed occasion with the record number, the reminder with its new
// marker (its Message NUL-terminated) and the date line of that occasion.
using MissedCallback =
    std::function<void(long record, const REMINDER_DATA& reminder, const char* dateLine)>;

// Every present reminder's missed occasions in [from, until) (one-time reminders alone
// when oneTimeOnly): each reminder that had any is written back once with the marker of
// its last one (Update, result unchecked as in a scan), then each occasion is handed to
// onMissed, oldest first. Returns the number of occasions, or -1 when the file cannot be
// read.
long CatchUpReminders(DATABASE* database, time_t from, time_t until, bool oneTimeOnly,
                      const MissedCallback& onMissed);
