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
        if (FoldBuffer1 == nullptr || FoldBuffer2 == nullptr || FoldBufferSize < 32) return 5;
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
    if ((CacheBuffer == nullptr) != (CacheSize == 0)) return 9;
    if (CacheFirst < 0) {
        if (CacheFirst != -1 || CacheLast != -1) return 10;
    } else if (CacheBuffer == nullptr || CacheLast < CacheFirst - 1 ||
               (int64_t{CacheLast} - CacheFirst + 1) * RecordSize > int64_t{CacheSize} * 1024) {
        return 11;
    }
    // The result set: SelectedCount entries that name records, the others -1.
    if (ResultSet == nullptr) {
        if (ResultSize != 0 || SelectedCount != 0 || Cursor != 0) return 12;
    } else {
        int32_t selected = 0;
        for (int32_t i = 0; i < ResultSize; ++i) {
            if (ResultSet[i] == -1) continue;
            if (ResultSet[i] < 0 || ResultSet[i] >= NumberOfRecords) return 13;
            ++selected;
        }
        if (selected != SelectedCount) return 14;
    }
    // The file's mapping: one of its length, or none.
    if (!Mapping.IsSound()) return 15;
    return 0;
}
