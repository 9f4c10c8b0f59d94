// DB_FILE: the open store file at byte level. Reads copy from the file's mapping
// (FILE_MAP); appended slots collect in the stdio buffer of the stream; status bytes that
// Delete and UnDelete hold back are patched in a span of the record area held in memory,
// so that a run of marks costs no file access per record. Anything else that touches the
// file writes both out first, so every read sees every write. Each transfer returns what
// was actually transferred.
// Invariant (IsSound): without a file, nothing is pending, no span is held and the length
// is 0; the changed bytes of a span lie inside it, and none are marked without one; the
// mapping is sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "db/file_map.h"

class DB_FILE {
public:
    DB_FILE() = default;
    ~DB_FILE() { Close(); }
    DB_FILE(const DB_FILE&) = delete;
    DB_FILE& operator=(const DB_FILE&) = delete;

    // Takes over file, length bytes long, in place of the file held (which is closed).
    void Adopt(FILE* file, int64_t length);
    // Writes out what is held back and closes the file.
    void Close();
    bool IsOpen() const { return Stream != nullptr; }
    FILE* GetStream() const { return Stream; }
    int Descriptor() const { return fileno(Stream); }
    // The file's length as written so far (or as last learned from the file).
    int64_t Length() const { return Size; }
    void SetLength(int64_t length) { Size = length; }

    size_t ReadAt(int64_t position, void* buffer, size_t size);
    // Writes first and then second at position, at once.
    bool WriteNow(int64_t position, const void* first, size_t firstSize,
                  const void* second = nullptr, size_t secondSize = 0);
    // Writes a slot (status byte and data) at position through the stream's buffer.
    bool WriteBuffered(int64_t position, unsigned char status, const void* data, size_t size);
    // Writes out everything held back: buffered appends and held-back status bytes.
    bool Flush();

    // The byte at position when the status span holds it, else -1.
    int SpanByte(int64_t position) const;
    // Sets the byte at position in the status span: false when the span does not hold it.
    bool PatchSpan(int64_t position, unsigned char status);
    // Reads a span around position into memory, within [lowest, end); false when it cannot
    // hold position.
    bool LoadSpan(int64_t position, int64_t lowest, int64_t end);
    bool IsSound() const;

private:
    bool WriteBackSpan();
    bool SpanHolds(int64_t position) const {
        return SpanStart >= 0 && position >= SpanStart && position < SpanStart + int64_t(SpanSize);
    }

    FILE* Stream = nullptr;
    FILE_MAP Mapping;  // of Stream's file, for its reads
    int64_t Size = 0;
    // Where the stream stands after its last buffered write (-1 unknown), and whether it
    // holds unflushed data.
    int64_t WritePosition = -1;
    bool WritePending = false;
    unsigned char* Span = nullptr;
    int64_t SpanStart = -1;  // -1: no span held
    size_t SpanSize = 0;
    size_t DirtyFirst = 0;  // the changed bytes of the span: [first, end)
    size_t DirtyEnd = 0;
};
