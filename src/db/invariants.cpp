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
    if (DbFile != nullptr) {
        if (RecordSize < 1 || (ColumnTable == nullptr && NumberOfColumns > 0) ||
            RecordBuffer == nullptr)
            return 3;
        if (DataOffset !=
            int32_t(sizeof(DATABASE_HEADER) + sizeof(COLUMN_ENTRY) * size_t(NumberOfColumns)))
            return 4;
        if (!Fold.IsHeld()) return 5;
    } else if (HoldsLock || WritePending || ReadOnly || StatusSpanStart >= 0) {
        return 6;  // no file, nothing held or pending
    }
    // The lock: no change runs between calls, and the lock stays only for held-back counts.
    if (ChangeDepth != 0 || (HoldsLock && (ImmediateHeaderWrite || ReadOnly))) return 7;
    // The status span: its changed bytes inside it; none without it.
    if (StatusSpanStart < 0 ? StatusDirtyEnd > StatusDirtyFirst
                            : StatusDirtyFirst > StatusDirtyEnd || StatusDirtyEnd > StatusSpanSize)
        return 8;
    // The read cache: a window of whole slots that fits its buffer.
    if (!Cache.IsSound(RecordSize)) return 9;
    // The result set: its count of selected entries, each naming a record.
    if (!Results.IsSound(NumberOfRecords)) return 10;
    // The fold buffers: both or neither, of one size.
    if (!Fold.IsSound()) return 11;
    // The file's mapping: one of its length, or none.
    if (!Mapping.IsSound()) return 12;
    return 0;
}
