// The UIDs under which the reminders of a file are exported: the UID a reminder has in
// the calendar it syncs with (its ledger entry: same file, same record, same content, or
// the same content after a Compress), else its ContentUid. So an exported reminder and its
// synced copy are one item to a calendar program.
#pragma once

#include <string>
#include <vector>

#include "calendar/reminders_calendar.h"

std::vector<std::string> ExportUids(const std::string& database,
                                    const std::vector<StoredReminder>& reminders);
