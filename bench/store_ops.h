// The benchmarked work on the store, the counterpart of sqlite_ops.h operation by
// operation, on a DATABASE opened on a reminders file. Each operation returns the number
// of records it touched, or -1 when the store reports a failure. Appending is
// CreateReminderFile (reminder_rows.h).
#pragma once

#include "db/database.h"

// QueryReset, then QueryGetFirst / QueryGetNext to the end, reading each record where
// the cursor hands it out, as the program's walks do.
long StoreWalk(DATABASE& db, long* checksum);
// "Frequency = 1" as a new query, then "LastDayDone > 0" with QUERY_AND.
long StoreQuery(DATABASE& db);
// "Time + 60" over every record.
long StoreUpdateTime(DATABASE& db);
// Every record sorted by "Message". 0 or -1.
long StoreSort(DATABASE& db);
// Deletes the odd record numbers with the header write off, then writes the header.
long StoreDeleteHalf(DATABASE& db);
// Compress: the file rewritten without the deleted records; the records it kept.
long StoreCompress(DATABASE& db);
