// READ_CACHE: a window of consecutive record slots (status byte and data each) as they were
// read from the file, held in a buffer of Kilobytes KiB that spare zero bytes follow, so
// that the last slot of a full window is followed by readable bytes too.
// Invariant (IsSound): no buffer and 0 KiB, or a buffer of Kilobytes KiB; the window empty
// (First and Last -1) or First..Last with First >= 0 and Last >= First - 1 (cut to
// nothing), its slots inside the buffer.
#pragma once

#include <cstddef>
#include <cstdint>

class READ_CACHE {
public:
    READ_CACHE() = default;
    ~READ_CACHE() { delete[] Buffer; }
    READ_CACHE(const READ_CACHE&) = delete;
    READ_CACHE& operator=(const READ_CACHE&) = delete;

    // Drops the buffer and the window, then holds kilobytes KiB and spare bytes (none for
    // 0); false for a negative size or when memory is short, and then no buffer is held.
    bool Resize(int kilobytes, size_t spare);
    bool HasBuffer() const { return Buffer != nullptr; }
    // The records a window of recordSize-byte slots holds: 0 without a buffer.
    int64_t WindowRecords(int16_t recordSize) const {
        return recordSize > 0 ? int64_t{Kilobytes} * 1024 / recordSize : 0;
    }
    // Where a window is read into.
    unsigned char* Fill() { return Buffer; }
    void SetWindow(int32_t first, int32_t last) {
        FirstRecord = first;
        LastRecord = last;
    }
    void Empty() { SetWindow(-1, -1); }
    bool Holds(long record) const {
        return FirstRecord >= 0 && record >= FirstRecord && record <= LastRecord;
    }
    // The slot of a record that the window holds.
    unsigned char* Slot(long record, int16_t recordSize) {
        return Buffer + size_t(record - FirstRecord) * size_t(recordSize);
    }
    // A record written behind the cache's back: the window ends before it.
    void CutBefore(long record) {
        if (Holds(record)) LastRecord = int32_t(record - 1);
    }
    int32_t First() const { return FirstRecord; }
    int32_t Last() const { return LastRecord; }
    bool IsSound(int16_t recordSize) const;

private:
    unsigned char* Buffer = nullptr;
    int32_t Kilobytes = 0;
    int32_t FirstRecord = -1;
    int32_t LastRecord = -1;
};
