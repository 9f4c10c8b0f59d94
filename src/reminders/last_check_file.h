// The last-check file: when the tray host last completed a due check, in a record store
// file of its own beside the reminders file ("Tocsinet.check"): one record holding the
// moment's UTC date and time. Catch-up at start looks back to it. The host writes it at
// most once a minute and when it ends.
#pragma once

#include <ctime>

// The moment recorded in the file at path, or -1 when there is none (no file, not a
// last-check file, no record).
time_t ReadLastCheck(const char* path);

// Records moment in the file at path, creating it (0600) when there is none; the one
// record is written in place. 0, or -1 when it cannot be written.
int WriteLastCheck(const char* path, time_t moment);
