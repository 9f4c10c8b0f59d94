// RESULT_SET: the store's selection of records, one entry per position, each a record
// number or -1 (not selected), and the cursor that walks it. A set built by QueryReset or
// a query has at position j either j or -1; sorting permutes the selected entries.
// Invariant (IsSound): without entries, size, count and cursor are 0; with them, Selected()
// entries name records of the file (0 .. records - 1) and every other entry is -1.
#pragma once

#include <cstdint>

class RESULT_SET {
public:
    RESULT_SET() = default;
    ~RESULT_SET() { Drop(); }
    RESULT_SET(const RESULT_SET&) = delete;
    RESULT_SET& operator=(const RESULT_SET&) = delete;
    // Takes other's entries and cursor (other is left without a set), dropping its own.
    RESULT_SET& operator=(RESULT_SET&& other) noexcept;

    // Replaces the set with size entries, each selecting its own position (selectAll) or
    // nothing, cursor 0; false when memory is short, the set then as it was.
    bool Build(int32_t size, bool selectAll);
    void Drop();
    bool Exists() const { return Entries != nullptr; }
    int32_t Size() const { return EntryCount; }
    int32_t Selected() const { return SelectedCount; }
    int32_t Entry(int32_t position) const { return Entries[position]; }
    // Selects position's own record, or takes it out of the set.
    void Select(int32_t position);
    void Unselect(int32_t position);
    // Takes record out of the set wherever it is selected.
    void Remove(long record);
    // How many selected entries stand before the one holding record, or -1.
    long Rank(long record) const;
    // The selected positions, in their order, take the records next() returns.
    template <typename Next>
    void Reorder(Next next) {
        for (int32_t position = 0; position < EntryCount; ++position)
            if (Entries[position] != -1) Entries[position] = next();
    }
    int32_t Cursor() const { return CursorPosition; }
    void SetCursor(int32_t position) { CursorPosition = position; }
    bool IsSound(int32_t records) const;

private:
    int32_t* Entries = nullptr;
    int32_t EntryCount = 0;
    int32_t SelectedCount = 0;
    int32_t CursorPosition = 0;
};
