// When a reminder can next fall due: the first moment at which the due rule
// (ReminderDue) would report it due, markers included. The tray host sleeps until the
// earliest such moment over all reminders; catch-up of missed occasions asks the same
// question from the moment of the last check.
#pragma once

#include <cstdint>
#include <ctime>

#include "reminders/reminder_data.h"

// The first moment at or after from (local time) at which ReminderDue would report r
// due with its present marker: from itself when r is due at from (its time has passed
// today and the marker is not set), otherwise the start of a local minute. -1 when it
// never will (a one-time reminder in the past or already fired, a day that no month
// has, an unknown frequency, a time past 23:59). A time of day that the clock skips
// (spring forward) is reached at the first minute after the gap, as the due rule,
// which compares the local clock's hour and minute, sees it.
// For many reminders against one moment, OccasionFinder reads the clock only once.
time_t NextOccasion(const REMINDER_DATA& r, time_t from);

// Local minutes: minutes since 1970-01-01 00:00 of the local calendar, the clock's
// reading as if it were UTC. They order occasions without converting each one.
using LocalMinute = int64_t;
constexpr LocalMinute NEVER_LOCAL_MINUTE = INT64_MAX;

// Next occasions of many reminders from one moment: the moment is broken down once,
// each reminder costs a little calendar arithmetic, and only the earliest occasion is
// turned back into a moment. NextOccasion is LocalNext followed by ToMoment.
class OccasionFinder {
public:
    explicit OccasionFinder(time_t from);

    // False when from cannot be broken into local time; every answer is then "never".
    bool Valid() const { return IsValid; }
    time_t From() const { return FromMoment; }
    // The local minute of from.
    LocalMinute Now() const { return NowMinute; }

    // The local minute of r's next occasion (Now() when r is due at from), or
    // NEVER_LOCAL_MINUTE. It trusts the local calendar: ToMoment settles clock gaps.
    LocalMinute LocalNext(const REMINDER_DATA& r) const;

    // The first moment at or after From() whose local reading has reached minute:
    // From() for Now() or earlier, -1 for NEVER_LOCAL_MINUTE.
    time_t ToMoment(LocalMinute minute) const;

private:
    time_t FromMoment = 0;
    bool IsValid = false;
    long Offset = 0;    // seconds east of UTC at from
    int64_t Today = 0;  // local day number of from (days since 1970-01-01)
    int Year = 0;       // of from: full year, month 1..12, day of month, weekday 0..6
    int Month = 0;
    int Day = 0;
    int Weekday = 0;
    int MinuteOfDay = 0;  // of from, 0..1439
    LocalMinute NowMinute = 0;
};

// The earliest next occasion over the reminders it is shown, for one moment.
class EarliestOccasion {
public:
    explicit EarliestOccasion(time_t from) : Finder(from) {}

    // Takes r with its marker as it stands after the due check at from.
    void Consider(const REMINDER_DATA& r);
    // The earliest moment seen (From() when one was due at from), or -1 when none of
    // the reminders can fall due again.
    time_t Moment() const { return Finder.ToMoment(Earliest); }

private:
    OccasionFinder Finder;
    LocalMinute Earliest = NEVER_LOCAL_MINUTE;
};
