// FILE_MAP: reads of the store file through a read-only shared mapping of it, so that a
// read is a copy out of the page cache with no system call beyond asking the file's
// length. The mapping grows with the file; bytes past the file's current end are never
// touched, and a page that still cannot be fetched (a disk error, the file shortened in
// the instant after its length was asked) makes that one read go to the file instead of
// stopping the process. A file that cannot be mapped is read with pread until Unmap.
// Invariant (IsSound): either no mapping and a length of 0, or a mapping of Length bytes;
// no mapping once mapping was refused.
#pragma once

#include <cstddef>
#include <cstdint>

class FILE_MAP {
public:
    FILE_MAP() = default;
    ~FILE_MAP() { Unmap(); }
    FILE_MAP(const FILE_MAP&) = delete;
    FILE_MAP& operator=(const FILE_MAP&) = delete;

    // Copies up to size bytes at position of the open file fd into buffer, as pread
    // would: the bytes the file holds there, fewer at its end. Returns the bytes copied.
    // fd must be the file mapped so far (Unmap when the file changes).
    size_t Read(int fd, int64_t position, void* buffer, size_t size);
    // Drops the mapping: before the file is closed or replaced.
    void Unmap();
    bool IsSound() const { return (Base == nullptr) == (Length == 0) && !(Refused && Base); }

private:
    // Maps (or grows the mapping to) the first length bytes of fd; false when the file
    // cannot be mapped, and then no mapping is held.
    bool Cover(int fd, size_t length);

    void* Base = nullptr;
    size_t Length = 0;
    bool Refused = false;  // the file could not be mapped
};
