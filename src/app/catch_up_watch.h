// CatchUpWatch: the tray host's memory of its checks, and the catch-up it leads to. It
// keeps when the host last completed a check (in "Tocsinet.check" beside the reminders
// file, written at most once a minute and when the host ends) and when the next check
// was due. At the first check after start, and at any check that comes more than two
// "SleepInterval" periods after the next one was due (suspend and resume, the clock set
// forward, a check held back), every occasion that fell due in between without firing is
// handed on as missed, at most "CatchUpDays" back (default 7, 0 turns it off). The first
// check of a day also hands on what fell due on the days before since the last check:
// the due rule fires only what falls on the check's own day. With no record of a last
// check, only one-time reminders are caught up at start.
#pragma once

#include <ctime>
#include <string>

#include "reminders/catch_up.h"

class DATABASE;

class CatchUpWatch {
public:
    // homeDir holds the reminders file (empty: nothing is recorded); sleepInterval in
    // seconds.
    CatchUpWatch(const char* homeDir, const char* iniPath, int sleepInterval);
    // Records the last check.
    ~CatchUpWatch();
    CatchUpWatch(const CatchUpWatch&) = delete;
    CatchUpWatch& operator=(const CatchUpWatch&) = delete;

    // Before the check at clock: the missed occasions, if any are to be looked for.
    // Returns how many were handed to onMissed.
    long CatchUp(DATABASE* reminders, time_t clock, const MissedCallback& onMissed);
    // After a completed check at clock: the next one is due by expected (-1: none is
    // needed until something changes).
    void NoteCheck(time_t clock, time_t expected);

    time_t LastCheck() const { return Last; }

private:
    void Record();

    const std::string CheckFile;
    const std::string IniPath;
    const int Grace;       // two check periods, in seconds
    bool Started = false;  // a check has run since the start
    time_t Last = -1;      // the last completed check, -1 unknown
    time_t Recorded = -1;  // what the file holds
    time_t Expected = -1;  // when the next check was due, -1 none
};
