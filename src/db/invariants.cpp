// DATABASE::CheckInvariants: what holds between any two public calls, part by part. Each
// invariant has its number; CheckInvariants answers the first one broken.
#include "db/database.h"

DATABASE::INVARIANT_HOOK DATABASE::InvariantHook = nullptr;

void DATABASE::SetInvariantHook(INVARIANT_HOOK hook) { InvariantHook = hook; }

int DATABASE::CheckInvariants() const {
    // The header: counts in range, the record area after the column table.
    if (NumberOfRecords < 0 || NumberOfDeletedRecords < 0 ||
        NumberOfDeletedRecords > NumberOfRecords)
        return 1;
    if (CurrentRecord < -1 || CurrentRecord >= NumberOfRecords) return 2;
    // An open file has its layout and its buffers.
    if (File.IsOpen()) {
        if (RecordSize < 1 || (ColumnTable == nullptr && NumberOfColumns > 0) ||
            RecordBuffer == nullptr)
            return 3;
        if (DataOffset !=
            int32_t(sizeof(DATABASE_HEADER) + sizeof(COLUMN_ENTRY) * size_t(NumberOfColumns)))
            return 4;
        if (!Fold.IsHeld()) return 5;
    } else if (HoldsLock || ReadOnly) {
        return 6;  // no file, no lock
    }
    // The lock: no change runs between calls, and the lock stays only for held-back counts.
    if (ChangeDepth != 0 || (HoldsLock && (ImmediateHeaderWrite || ReadOnly))) return 7;
    // File access: nothing pending without a file, the status span's changes inside it.
    if (!File.IsSound()) return 8;
    // The read cache: a window of whole slots that fits its buffer.
    if (!Cache.IsSound(RecordSize)) return 9;
    // The result set: its count of selected entries, each naming a record.
    if (!Results.IsSound(NumberOfRecords)) return 10;
    // The fold buffers: both or neither, of one size.
    if (!Fold.IsSound()) return 11;
    return 0;
}
