/*
 * Runs the benchmark steps on an open DATABASE. The walk, the update and the sort first call
 * QueryReset, so that the result of an earlier query does not narrow them, while StoreDeleteHalf
 * goes by record number.
 */
#include "store_ops.h"

#include "reminder_rows.h"

long StoreWalk(DATABASE& db, long* checksum) {
    if (db.QueryReset() < 0) return -1;
    long records = 0, sum = 0, number;
    for (void* p = db.QueryGetFirst(&number); p; p = db.QueryGetNext(&number)) {
        sum += ReminderChecksum(*static_cast<const REMINDER_DATA*>(p));
        ++records;
    }
    *checksum = sum;
    return records;
}

long StoreQuery(DATABASE& db) {
    if (db.Query("Frequency = 1", QUERY_NEW) < 0) return -1;
    // Narrows the first result, so the value returned counts the records that meet both
    // conditions.
    return db.Query("LastDayDone > 0", QUERY_AND);
}

long StoreUpdateTime(DATABASE& db) {
    if (db.QueryReset() < 0) return -1;
    return db.QueryUpdate("Time + 60");
}

long StoreSort(DATABASE& db) {
    if (db.QueryReset() < 0) return -1;
    return db.SortBy("Message", 0);
}

long StoreDeleteHalf(DATABASE& db) {
    DATABASE_HEADER header;
    db.GetHeaderInfo(&header);
    db.SetImmediateHeaderWrite(0);
    long deleted = 0;
    // With 5 records, numbered 0 to 4, this deletes 1 and 3; a refused delete is not counted.
    for (long record = 1; record < header.NumberOfRecords; record += 2)
        if (db.Delete(record) == 0) ++deleted;
    db.SetImmediateHeaderWrite(1);
    return deleted;
}

long StoreCompress(DATABASE& db) {
    return db.Compress(0) == 0 ? db.GetNumberOfActiveRecords() : -1;
}
