/*
 * Replaces the buffer behind a window of cached records, emptying the window because its numbers
 * describe the old bytes, and tests that window and buffer agree.
 */
#include "db/read_cache.h"

#include <new>

bool READ_CACHE::Resize(int kilobytes, size_t spare) {
    delete[] Buffer;
    Buffer = nullptr;
    Kilobytes = 0;
    Empty();
    if (kilobytes == 0) return true;
    if (kilobytes < 0) return false;
    Buffer = new (std::nothrow) unsigned char[size_t(kilobytes) * 1024 + spare]();
    if (Buffer == nullptr) return false;
    Kilobytes = kilobytes;
    return true;
}

bool READ_CACHE::IsSound(int16_t recordSize) const {
    if ((Buffer == nullptr) != (Kilobytes == 0)) return false;
    if (FirstRecord < 0) return FirstRecord == -1 && LastRecord == -1;
    // With 1 KiB and 100-byte slots, ten slots (1000 bytes) pass and eleven (1100) fail.
    return Buffer != nullptr && LastRecord >= FirstRecord - 1 &&
           (int64_t{LastRecord} - FirstRecord + 1) * recordSize <= int64_t{Kilobytes} * 1024;
}
