/*
 * Keeps an array of record numbers in step with a count of the selected ones, so that the count is
 * known without a scan. Changes to a single entry move the count by one, while dropping the set
 * clears the count and the cursor with it. Searches by record number allow for entries that a sort
 * has moved.
 */
#include "db/result_set.h"

#include <algorithm>
#include <new>
#include <utility>

RESULT_SET& RESULT_SET::operator=(RESULT_SET&& other) noexcept {
    if (this != &other) {
        Drop();
        Entries = std::exchange(other.Entries, nullptr);
        EntryCount = std::exchange(other.EntryCount, 0);
        SelectedCount = std::exchange(other.SelectedCount, 0);
        CursorPosition = std::exchange(other.CursorPosition, 0);
    }
    return *this;
}

bool RESULT_SET::Build(int32_t size, bool selectAll) {
    // At least one element, so that a set of size 0 still has entries and Exists() is true.
    int32_t* entries = new (std::nothrow) int32_t[std::max(size, 1)];
    if (entries == nullptr) return false;
    for (int32_t i = 0; i < size; ++i) entries[i] = selectAll ? i : -1;
    // The old set goes only once the new memory is there.
    Drop();
    Entries = entries;
    EntryCount = size;
    SelectedCount = selectAll ? size : 0;
    return true;
}

void RESULT_SET::Drop() {
    delete[] Entries;
    Entries = nullptr;
    EntryCount = 0;
    SelectedCount = 0;
    CursorPosition = 0;
}

void RESULT_SET::Select(int32_t position) {
    if (Entries[position] == -1) ++SelectedCount;
    Entries[position] = position;
}

void RESULT_SET::Unselect(int32_t position) {
    if (Entries[position] == -1) return;
    Entries[position] = -1;
    --SelectedCount;
}

void RESULT_SET::Remove(long record) {
    if (Entries == nullptr) return;
    // Unsorted, the record stands at its own position.
    int32_t position =
        record >= 0 && record < EntryCount && Entries[record] == record ? int32_t(record) : -1;
    // After a sort the record can stand elsewhere, so the set is searched. For -1 this finds at
    // most an unselected entry, which Unselect leaves alone.
    for (int32_t i = 0; position < 0 && i < EntryCount; ++i)
        if (Entries[i] == record) position = i;
    if (position >= 0) Unselect(position);
}

long RESULT_SET::Rank(long record) const {
    if (Entries == nullptr || record < 0) return -1;
    long selected = 0;
    for (int32_t i = 0; i < EntryCount; ++i) {
        if (Entries[i] == record) return selected;
        // With entries 4, -1, 2 the rank of record 2 is 1, as the -1 is not counted.
        if (Entries[i] != -1) ++selected;
    }
    return -1;
}

bool RESULT_SET::IsSound(int32_t records) const {
    if (Entries == nullptr) return EntryCount == 0 && SelectedCount == 0 && CursorPosition == 0;
    int32_t selected = 0;
    for (int32_t i = 0; i < EntryCount; ++i) {
        if (Entries[i] == -1) continue;
        if (Entries[i] < 0 || Entries[i] >= records) return false;
        ++selected;
    }
    return selected == SelectedCount;
}
