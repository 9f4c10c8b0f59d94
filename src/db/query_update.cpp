// DATABASE::QueryUpdate: changes one column in every record of the result set by a
// statement such as "Time + 60", and the part-by-part date and time arithmetic it uses.
#include "db/query_update.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "db/column_value.h"
#include "db/database.h"
#include "db/database_change.h"
#include "db/date_time_valid.h"
#include "db/error_codes.h"

namespace {

// Records are read, changed and written back in blocks of about this many bytes.
constexpr size_t UPDATE_BLOCK_BYTES = 256 * 1024;

// The operator's code, or -1 unless it is exactly one of the five.
int UpdateOperator(const char* op) {
    static const char OPERATORS[] = "=+-*/";
    if (op[0] == '\0' || op[1] != '\0') return -1;
    const char* found = std::strchr(OPERATORS, op[0]);
    return found ? int(found - OPERATORS) : -1;
}

// The statement's value, read once in the forms the column types take.
struct UpdateValue {
    const char* text;
    long number;
    float real;
};

template <typename T>
void UpdateNumber(unsigned char* data, const COLUMN_ENTRY& column, int op, T v) {
    T field = LoadColumnValue<T>(data, column);
    QueryUpdateFunction(op, &field, v);
    StoreColumnValue(data, column, field);
}

// Applies the update to the column of one record's data; other type codes stay as they are.
void ApplyUpdate(unsigned char* data, const COLUMN_ENTRY& column, int op,
                 const UpdateValue& value) {
    switch (column.Type) {
        case DB_STRING: StoreColumnText(data, column, value.text); break;
        case DB_CHAR: UpdateNumber(data, column, op, KeepInWidth<int8_t>(value.number)); break;
        case DB_SHORT: UpdateNumber(data, column, op, KeepInWidth<int16_t>(value.number)); break;
        case DB_LONG: UpdateNumber(data, column, op, KeepInWidth<int32_t>(value.number)); break;
        case DB_FLOAT: UpdateNumber(data, column, op, value.real); break;
        case DB_DATE: {
            dbDATE date = LoadColumnValue<dbDATE>(data, column);
            QueryUpdateDateFunction(op, &date, &value.number);
            MakeDateValid(&date);
            StoreColumnValue(data, column, date);
            break;
        }
        case DB_TIME: {
            dbTIME time = LoadColumnValue<dbTIME>(data, column);
            QueryUpdateTimeFunction(op, &time, &value.number);
            MakeTimeValid(&time);
            StoreColumnValue(data, column, time);
            break;
        }
        default: break;
    }
}

// One part after op UPDATE_SET..UPDATE_SUBTRACT with the matching part of the update value.
template <typename T>
T UpdatedPart(int op, T part, uint32_t bits) {
    QueryUpdateFunction(op, &part, KeepInWidth<T>(bits));
    return part;
}

// The read cache window as reading and writing back the records one by one, in
// record-number order, leaves it: a read outside the window refills it from that record
// (as far as the file holds whole slots), a write inside the window cuts it short
// before that record.
class CACHE_TRAIL {
public:
    // window: records a refill holds (0: reads bypass the cache); records: the slots
    // counted; held: the whole slots in the file.
    CACHE_TRAIL(int32_t first, int32_t last, int64_t window, int32_t records, int64_t held)
        : first_(first), last_(last), window_(window), records_(records), held_(held) {}

    void Read(int32_t record) {
        if (window_ == 0 || (record >= first_ && record <= last_)) return;
        refilled_ = true;
        const int64_t last = std::min({record + window_, int64_t{records_}, held_}) - 1;
        first_ = last < record ? -1 : record;
        last_ = last < record ? -1 : int32_t(last);
    }
    void Write(int32_t record) {
        if (record >= first_ && record <= last_) last_ = record - 1;
    }
    int32_t First() const { return first_; }
    int32_t Last() const { return last_; }
    bool Refilled() const { return refilled_; }

private:
    int32_t first_, last_;
    int64_t window_;
    int32_t records_;
    int64_t held_;
    bool refilled_ = false;
};

}  // namespace

void QueryUpdateDateFunction(int op, dbDATE* date, const long* v) {
    if (op < UPDATE_SET || op > UPDATE_SUBTRACT) return;
    const uint32_t bits = static_cast<uint32_t>(*v);
    date->Day = UpdatedPart(op, date->Day, bits & 0xFF);
    date->Month = UpdatedPart(op, date->Month, bits >> 8 & 0xFF);
    date->Year = UpdatedPart(op, date->Year, bits >> 16);
}

void QueryUpdateTimeFunction(int op, dbTIME* time, const long* v) {
    if (op < UPDATE_SET || op > UPDATE_SUBTRACT) return;
    const uint32_t bits = static_cast<uint32_t>(*v);
    time->Second = UpdatedPart(op, time->Second, bits & 0xFF);
    time->Minute = UpdatedPart(op, time->Minute, bits >> 8 & 0xFF);
    time->Hour = UpdatedPart(op, time->Hour, bits >> 16 & 0xFF);
}

// The records are changed block by block: each block of slots is read straight from the
// file, its selected records are changed in memory and the span from the first to the last
// changed slot is written back with one checked write. The slots in between that are not
// selected go back as they were read. The outcome is that of reading and updating the
// records one by one: the same LastError for those that do not read, CurrentRecord at the
// last record changed and the same cache window. A failed write stops the run with
// Write's code; the blocks before it stay changed.
long DATABASE::QueryUpdate(const char* statement) {
    const INVARIANT_CHECK check(this);
    if (statement == nullptr || statement[0] == '\0') return SetError(DB_ERROR_SET_STATEMENT);
    char name[QueryPartSize], opText[QueryPartSize], valueText[QueryPartSize];
    if (ParseQueryStatement(statement, name, opText, valueText) != 0)
        return SetError(DB_ERROR_SET_PARSE);
    const int op = UpdateOperator(opText);
    if (op < 0) return SetError(DB_ERROR_SET_STATEMENT);
    const long index = FindColumn(name);
    if (index < 0) return SetError(DB_ERROR_SET_COLUMN);
    const COLUMN_ENTRY& column = ColumnTable[index];
    if (column.Type == DB_STRING && op != UPDATE_SET) return SetError(DB_ERROR_SET_STRING_OPERATOR);
    // A set in force holds record numbers: they must still be the file's.
    return Changed(DB_ERROR_WRITE_NUMBER, LastStatement[0] != '\0', true,
                   [&] { return UpdateSelected(index, op, valueText); });
}

long DATABASE::UpdateSelected(long index, int op, const char* valueText) {
    const COLUMN_ENTRY& column = ColumnTable[index];
    // Without a statement in force the update reaches every present record; otherwise it
    // takes the set as it stands (none when Compress or a failed query dropped it).
    if (LastStatement[0] == '\0' && QueryReset() < 0) return -1;

    const UpdateValue value = {valueText, ReadColumnNumber<long>(valueText),
                               ReadColumnFloat(valueText)};

    // The run goes in record-number order, whatever order a sort left in the set.
    std::unique_ptr<unsigned char[]> selected(
        new (std::nothrow) unsigned char[std::max(Results.Size(), 1)]());
    const int32_t blockRecords =
        std::max<int32_t>(1, int32_t(UPDATE_BLOCK_BYTES / size_t(RecordSize)));
    std::unique_ptr<unsigned char[]> block(
        new (std::nothrow) unsigned char[size_t(blockRecords) * RecordSize]);
    if (!selected || !block) return SetError(DB_ERROR_SET_MEMORY);
    for (int32_t position = 0; position < Results.Size(); ++position) {
        const int32_t record = Results.Entry(position);
        if (record >= 0 && record < Results.Size()) selected[record] = 1;
    }

    const int64_t window = Cache.WindowRecords(RecordSize);
    const int64_t slotsHeld = std::max<int64_t>(0, (File.Length() - DataOffset) / RecordSize);
    CACHE_TRAIL trail(Cache.First(), Cache.Last(), window, NumberOfRecords, slotsHeld);
    long changed = 0;
    for (int32_t first = 0; first < Results.Size(); first += blockRecords) {
        const int32_t count = std::min(blockRecords, Results.Size() - first);
        if (std::memchr(&selected[first], 1, size_t(count)) == nullptr) continue;
        const int32_t held =
            int32_t(File.ReadAt(SlotPosition(first), block.get(), size_t(count) * RecordSize) /
                    size_t(RecordSize));
        int32_t low = -1, high = -1;
        for (int32_t k = 0; k < count; ++k) {
            if (!selected[first + k]) continue;
            trail.Read(first + k);
            unsigned char* slot = &block[size_t(k) * RecordSize];
            if (k >= held || slot[0] == RECORD_DELETED) {  // does not read
                LastError = k >= held ? DB_ERROR_READ_NUMBER : DB_ERROR_READ_DELETED;
                continue;
            }
            ApplyUpdate(slot + 1, column, op, value);
            slot[0] = RECORD_ACTIVE;
            trail.Write(first + k);
            if (low < 0) low = k;
            high = k;
            ++changed;
        }
        if (low < 0) continue;
        if (!File.WriteNow(SlotPosition(first + low), &block[size_t(low) * RecordSize],
                           size_t(high - low + 1) * RecordSize)) {
            Cache.Empty();
            CurrentRecord = first + low;
            return SetError(DB_ERROR_WRITE_NUMBER);
        }
        CurrentRecord = first + high;
    }

    if (!trail.Refilled()) {
        Cache.SetWindow(Cache.First(), trail.Last());  // the window as it was, cut short
    } else if (trail.Last() >= trail.First()) {
        FillCache(trail.First(), int64_t{trail.Last()} - trail.First() + 1);  // empty when it fails
    } else {
        Cache.SetWindow(trail.First(), trail.Last());
    }
    return changed;
}
