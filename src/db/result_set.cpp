// DATABASE: the result set (one entry per record slot, a record number or -1) and the
// cursor that walks it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "db/database.h"
#include "db/error_codes.h"

namespace {

int32_t Saturated(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

void DATABASE::DropResultSet() {
    delete[] ResultSet;
    ResultSet = nullptr;
    ResultSize = 0;
    SelectedCount = 0;
    Cursor = 0;
}

long DATABASE::QueryReset() {
    const INVARIANT_CHECK check(this);
    RefreshForQuery();
    const int32_t size = NumberOfRecords;
    int32_t* set = new (std::nothrow) int32_t[std::max(size, 1)];
    if (set == nullptr) return SetError(DB_ERROR_RESET_MEMORY);
    for (int32_t i = 0; i < size; ++i) set[i] = i;
    // Without deleted records every slot is taken, and one that does not read is dropped
    // when a walk meets it; with them, the slots are read now and the count is theirs (the
    // header's counts may lag behind the marks or claim slots the file lost).
    int32_t selected = size;
    if (NumberOfDeletedRecords > 0) {
        unsigned char* scratch = NewRecordBuffer();
        if (scratch == nullptr) {
            delete[] set;
            return SetError(DB_ERROR_RESET_SCRATCH_MEMORY);
        }
        for (int32_t i = 0; i < size; ++i) {
            if (Read(i, scratch) == 1) continue;
            set[i] = -1;
            --selected;
        }
        delete[] scratch;
    }
    DropResultSet();
    ResultSet = set;
    ResultSize = size;
    SelectedCount = selected;
    Cursor = 0;
    LastStatement[0] = '\0';
    return SelectedCount;
}

void* DATABASE::QueryGetXXX(long start, long step, long* record) {
    const INVARIANT_CHECK check(this);
    if (ResultSet == nullptr && QueryReset() < 0) return nullptr;
    if (SelectedCount <= 0 || RecordBuffer == nullptr) return nullptr;
    Cursor = start >= 0 ? Saturated(start) : Saturated(int64_t{Cursor} + step);
    while (Cursor >= 0 && Cursor < ResultSize) {
        const int32_t entry = ResultSet[Cursor];
        // A walk mostly finds its record in the cache window: handed out in place there.
        if (entry >= CacheFirst && entry <= CacheLast && CacheFirst >= 0 && !NumbersStale) {
            unsigned char* slot = CacheBuffer + size_t(entry - CacheFirst) * size_t(RecordSize);
            if (slot[0] != RECORD_DELETED) {
                CurrentRecord = entry;
                if (record != nullptr) *record = entry;
                return slot + 1;
            }
        }
        if (entry != -1) {
            if (Read(entry, RecordBuffer) == 1) {
                if (record != nullptr) *record = entry;
                return RecordBuffer;
            }
            ResultSet[Cursor] = -1;  // deleted since the set was built
            --SelectedCount;
        }
        if (step == 0) break;  // a walk that does not move looks at one position only
        Cursor = Saturated(int64_t{Cursor} + step);
    }
    return nullptr;
}

void* DATABASE::QueryGetFirst(long* record) { return QueryGetXXX(0, 1, record); }

void* DATABASE::QueryGetNext(long* record) { return QueryGetXXX(-1, 1, record); }

void* DATABASE::QueryGetLast(long* record) {
    const INVARIANT_CHECK check(this);
    // Without a set the walk resets first, which fixes ResultSize.
    if (ResultSet == nullptr && QueryReset() < 0) return nullptr;
    return QueryGetXXX(long{ResultSize} - 1, -1, record);
}

void* DATABASE::QueryGetPrev(long* record) { return QueryGetXXX(-1, -1, record); }

int DATABASE::IsQueryActive() {
    return ResultSet != nullptr && SelectedCount < GetNumberOfActiveRecords() ? 1 : 0;
}

long DATABASE::ConvertPhysToLogRecordNumber(long record) {
    if (ResultSet == nullptr || record < 0) return -1;
    long selected = 0;
    for (int32_t i = 0; i < ResultSize; ++i) {
        if (ResultSet[i] == record) return selected;
        if (ResultSet[i] != -1) ++selected;
    }
    return -1;
}
