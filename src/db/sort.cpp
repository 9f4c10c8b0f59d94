// DATABASE::SortBy: puts the selected records of the result set into ascending order of
// one column. The order is that of a stable exchange sort over the selected positions
// (equal keys keep their order, positions holding -1 stay where they are), reached with a
// stable O(n log n) sort of the selected entries instead.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "db/column_value.h"
#include "db/database.h"

namespace {

// The sort column of every selected record, held in the form that its type compares in:
// strings as NUL-terminated copies compared by strcasecmp whatever the case setting;
// DB_CHAR, DB_SHORT, DB_LONG and DB_DATE as signed numbers (a date's four bytes as one
// 32-bit number are calendar order); DB_TIME as the unsigned 24-bit number of its
// bytes (clock order); DB_FLOAT as floats. Any other type code never moves a record.
class SortKeys {
public:
    explicit SortKeys(const COLUMN_ENTRY& column) : column_(column) {}

    bool Allocate(int32_t count) {
        switch (column_.Type) {
            case DB_STRING:
                textWidth_ = size_t(column_.Length) + 1;
                text_.reset(new (std::nothrow) char[textWidth_ * size_t(count)]);
                return text_ != nullptr;
            case DB_CHAR:
            case DB_SHORT:
            case DB_LONG:
            case DB_DATE:
            case DB_TIME:
                number_.reset(new (std::nothrow) int64_t[size_t(count)]);
                return number_ != nullptr;
            case DB_FLOAT:
                real_.reset(new (std::nothrow) float[size_t(count)]);
                return real_ != nullptr;
            default: return true;
        }
    }

    void Set(int32_t k, const unsigned char* data) {
        switch (column_.Type) {
            case DB_STRING: {
                char* key = &text_[textWidth_ * size_t(k)];
                std::memcpy(key, data + column_.Offset, textWidth_ - 1);
                key[textWidth_ - 1] = '\0';
                break;
            }
            case DB_CHAR: number_[k] = LoadColumnValue<int8_t>(data, column_); break;
            case DB_SHORT: number_[k] = LoadColumnValue<int16_t>(data, column_); break;
            case DB_LONG: number_[k] = LoadColumnValue<int32_t>(data, column_); break;
            case DB_DATE: number_[k] = LoadColumnValue<int32_t>(data, column_); break;
            case DB_TIME: {
                const dbTIME time = LoadColumnValue<dbTIME>(data, column_);
                number_[k] = int64_t{uint8_t(time.Hour)} << 16 |
                             int64_t{uint8_t(time.Minute)} << 8 | uint8_t(time.Second);
                break;
            }
            case DB_FLOAT: real_[k] = LoadColumnValue<float>(data, column_); break;
            default: break;
        }
    }

    // Orders order[0..count), indices of keys, stably ascending.
    void Sort(int32_t* order, int32_t count) const {
        if (text_) {
            std::stable_sort(order, order + count, [this](int32_t a, int32_t b) {
                return strcasecmp(&text_[textWidth_ * size_t(a)], &text_[textWidth_ * size_t(b)]) <
                       0;
            });
        } else if (number_) {
            std::stable_sort(order, order + count,
                             [this](int32_t a, int32_t b) { return number_[a] < number_[b]; });
        } else if (real_) {
            SortFloats(order, count);
        }
    }

private:
    // A NaN is never greater nor less than anything, so an exchange sort never moves a
    // record past one: every NaN keeps its place among the selected records, and the runs
    // between NaNs are sorted each on its own. Within a run floats are totally ordered
    // (-0 and +0 equal), which is what stable_sort needs.
    void SortFloats(int32_t* order, int32_t count) const {
        int32_t runStart = 0;
        for (int32_t k = 0; k <= count; ++k) {
            if (k < count && !std::isnan(real_[order[k]])) continue;
            std::stable_sort(order + runStart, order + k,
                             [this](int32_t a, int32_t b) { return real_[a] < real_[b]; });
            runStart = k + 1;
        }
    }

    const COLUMN_ENTRY& column_;
    size_t textWidth_ = 0;
    std::unique_ptr<char[]> text_;
    std::unique_ptr<int64_t[]> number_;
    std::unique_ptr<float[]> real_;
};

}  // namespace

int DATABASE::SortBy(const char* column, int /*unused: always ascending*/) {
    const INVARIANT_CHECK check(this);
    const long index = FindColumn(column);
    if (index < 0) return SetError(1701);
    if (!Results.Exists() && QueryReset() < 0) return -1;
    if (Results.Selected() < 2) return 0;
    const int32_t selected = Results.Selected();

    std::unique_ptr<unsigned char[]> record(NewRecordBuffer());
    if (!record) return SetError(1702);
    // entries: the selected record numbers in position order; order: indices into
    // entries (and keys), sorted.
    std::unique_ptr<int32_t[]> entries(new (std::nothrow) int32_t[2 * size_t(selected)]);
    if (!entries) return SetError(1703);
    int32_t* order = entries.get() + selected;
    SortKeys keys(ColumnTable[index]);
    if (!keys.Allocate(selected)) return SetError(1704);

    int32_t count = 0;
    for (int32_t position = 0; position < Results.Size(); ++position) {
        const int32_t entry = Results.Entry(position);
        if (entry == -1) continue;
        if (Read(entry, record.get()) != 1) {  // deleted since the set was built
            Results.Unselect(position);
            continue;
        }
        entries[count] = entry;
        keys.Set(count, record.get());
        order[count] = count;
        ++count;
    }

    keys.Sort(order, count);

    // The selected positions, in their order, take the sorted entries.
    int32_t next = 0;
    Results.Reorder([&] { return entries[order[next++]]; });

    Sorted = 1;
    return 0;
}
