// DATABASE: QueryReset, which selects every present record, and the cursor steps that walk
// the result set.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "db/database.h"
#include "db/error_codes.h"

namespace {

int32_t Saturated(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

long DATABASE::QueryReset() {
    const INVARIANT_CHECK check(this);
    RefreshForQuery();
    const int32_t size = NumberOfRecords;
    RESULT_SET set;
    if (!set.Build(size, true)) return SetError(DB_ERROR_RESET_MEMORY);
    // Without deleted records every slot is taken, and one that does not read is dropped
    // when a walk meets it; with them, the slots are read now and the count is theirs (the
    // header's counts may lag behind the marks or claim slots the file lost).
    if (NumberOfDeletedRecords > 0) {
        unsigned char* scratch = NewRecordBuffer();
        if (scratch == nullptr) return SetError(DB_ERROR_RESET_SCRATCH_MEMORY);
        for (int32_t i = 0; i < size; ++i)
            if (Read(i, scratch) != 1) set.Unselect(i);
        delete[] scratch;
    }
    Results = std::move(set);
    LastStatement[0] = '\0';
    return Results.Selected();
}

void* DATABASE::QueryGetXXX(long start, long step, long* record) {
    const INVARIANT_CHECK check(this);
    if (!Results.Exists() && QueryReset() < 0) return nullptr;
    if (Results.Selected() <= 0 || RecordBuffer == nullptr) return nullptr;
    int32_t cursor = start >= 0 ? Saturated(start) : Saturated(int64_t{Results.Cursor()} + step);
    for (; cursor >= 0 && cursor < Results.Size(); cursor = Saturated(int64_t{cursor} + step)) {
        Results.SetCursor(cursor);
        const int32_t entry = Results.Entry(cursor);
        // A walk mostly finds its record in the cache window: handed out in place there.
        if (Cache.Holds(entry) && !NumbersStale) {
            unsigned char* slot = Cache.Slot(entry, RecordSize);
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
            Results.Unselect(cursor);  // deleted since the set was built
        }
        if (step == 0) break;  // a walk that does not move looks at one position only
    }
    Results.SetCursor(cursor);
    return nullptr;
}

void* DATABASE::QueryGetFirst(long* record) { return QueryGetXXX(0, 1, record); }

void* DATABASE::QueryGetNext(long* record) { return QueryGetXXX(-1, 1, record); }

void* DATABASE::QueryGetLast(long* record) {
    const INVARIANT_CHECK check(this);
    // Without a set the walk resets first, which fixes the set's size.
    if (!Results.Exists() && QueryReset() < 0) return nullptr;
    return QueryGetXXX(long{Results.Size()} - 1, -1, record);
}

void* DATABASE::QueryGetPrev(long* record) { return QueryGetXXX(-1, -1, record); }

int DATABASE::IsQueryActive() {
    return Results.Exists() && Results.Selected() < GetNumberOfActiveRecords() ? 1 : 0;
}

long DATABASE::ConvertPhysToLogRecordNumber(long record) { return Results.Rank(record); }
