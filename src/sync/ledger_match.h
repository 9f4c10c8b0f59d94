// Which reminder of a file each entry of the sync ledger stands for: first an entry of
// this file at its record number with unchanged content, then one with the same content
// anywhere (Compress renumbers), and, when edits count, last an entry of this file at its
// record number whose content changed (an edit here). Each reminder stands for one entry
// at most.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "calendar/reminders_calendar.h"
#include "sync/sync_ledger.h"

constexpr size_t LEDGER_NO_REMINDER = static_cast<size_t>(-1);

// For each entry of ledger, the index in reminders of its reminder, or LEDGER_NO_REMINDER.
// fileId is FileIdOf the reminders file ("" matches no entry by record).
std::vector<size_t> MatchLedgerEntries(const std::vector<LEDGER_ENTRY>& ledger,
                                       const std::vector<StoredReminder>& reminders,
                                       const std::string& fileId, bool editsCount);
