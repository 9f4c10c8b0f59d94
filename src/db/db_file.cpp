/*
 * Moves bytes between callers and the store file while keeping two kinds of delayed writes:
 * appends in the stream's buffer and status bytes in the span. WritePending and SpanStart record
 * what is outstanding, and direct reads and writes call Flush first when either is set. A span is
 * filled by LoadSpan, changed by PatchSpan and given up by WriteBackSpan.
 */
#include "db/db_file.h"

#include <algorithm>
#include <new>

#include "db/file_ops.h"

namespace {

// Bytes of the record area that the status span holds.
constexpr size_t STATUS_SPAN_SIZE = 16 * 1024;

}  // namespace

void DB_FILE::Adopt(FILE* file, int64_t length) {
    Close();
    Stream = file;
    Size = length;
}

// The span goes out while Stream and Span still exist, and fclose writes the buffered appends. No
// result is returned, so a caller who must know that the data arrived calls Flush first.
void DB_FILE::Close() {
    WriteBackSpan();
    delete[] Span;
    Span = nullptr;
    Mapping.Unmap();
    if (Stream != nullptr) std::fclose(Stream);
    Stream = nullptr;
    Size = 0;
    WritePosition = -1;
    WritePending = false;
}

size_t DB_FILE::ReadAt(int64_t position, void* buffer, size_t size) {
    if (Stream == nullptr || position < 0) return 0;
    // The mapping shows only what has reached the file, so a failed flush yields 0 bytes rather
    // than stale ones.
    if ((WritePending || SpanStart >= 0) && !Flush()) return 0;
    return Mapping.Read(Descriptor(), position, buffer, size);
}

bool DB_FILE::WriteNow(int64_t position, const void* first, size_t firstSize, const void* second,
                       size_t secondSize) {
    if (Stream == nullptr || position < 0) return false;
    if ((WritePending || SpanStart >= 0) && !Flush()) return false;
    iovec parts[2] = {{const_cast<void*>(first), firstSize},
                      {const_cast<void*>(second), secondSize}};
    if (GetFileOps().Write(Descriptor(), parts, 2, position) != 0) return false;
    Size = std::max(Size, position + int64_t(firstSize + secondSize));
    return true;
}

bool DB_FILE::WriteBuffered(int64_t position, unsigned char status, const void* data, size_t size) {
    if (Stream == nullptr || !WriteBackSpan()) return false;
    // Consecutive appends skip the seek, which would force the buffer out each time.
    if (position != WritePosition && fseeko(Stream, off_t(position), SEEK_SET) != 0) {
        WritePosition = -1;
        return false;
    }
    // The position stays unknown until both parts are accepted, so after a failure the next append
    // seeks again.
    WritePosition = -1;
    WritePending = true;
    if (std::fputc(status, Stream) == EOF || std::fwrite(data, 1, size, Stream) != size) {
        std::clearerr(Stream);
        return false;
    }
    WritePosition = position + 1 + int64_t(size);
    Size = std::max(Size, WritePosition);
    return true;
}

bool DB_FILE::Flush() {
    if (Stream == nullptr) return false;
    bool flushed = WriteBackSpan();
    if (WritePending) {
        // Cleared before the attempt, so a failure is reported by this call only.
        WritePending = false;
        if (std::fflush(Stream) != 0) {
            std::clearerr(Stream);
            WritePosition = -1;
            flushed = false;
        }
    }
    return flushed;
}

int DB_FILE::SpanByte(int64_t position) const {
    return SpanHolds(position) ? Span[position - SpanStart] : -1;
}

bool DB_FILE::PatchSpan(int64_t position, unsigned char status) {
    if (!SpanHolds(position)) return false;
    const size_t at = size_t(position - SpanStart);
    Span[at] = status;
    // An empty range starts at this byte. Patches at 40 and then 10 give [10, 41); the bytes
    // between go back as they were read.
    if (DirtyEnd <= DirtyFirst) DirtyFirst = DirtyEnd = at;
    DirtyFirst = std::min(DirtyFirst, at);
    DirtyEnd = std::max(DirtyEnd, at + 1);
    return true;
}

bool DB_FILE::WriteBackSpan() {
    if (SpanStart < 0) return true;
    const int64_t start = SpanStart;
    const size_t first = DirtyFirst, end = DirtyEnd;
    // The span is given up before the write, whatever its outcome; the buffer itself is kept for
    // the next LoadSpan.
    SpanStart = -1;
    DirtyFirst = DirtyEnd = 0;
    if (end <= first) return true;
    iovec part = {Span + first, end - first};
    return Stream != nullptr &&
           GetFileOps().Write(Descriptor(), &part, 1, start + int64_t(first)) == 0;
}

bool DB_FILE::LoadSpan(int64_t position, int64_t lowest, int64_t end) {
    // Leaves nothing pending, so the ReadAt below does not flush again while it fills Span.
    if (!Flush()) return false;
    if (Span == nullptr) Span = new (std::nothrow) unsigned char[STATUS_SPAN_SIZE];
    if (Span == nullptr) return false;
    // Around position, so that runs of marks in either direction profit.
    const int64_t start = std::max<int64_t>(lowest, position - int64_t(STATUS_SPAN_SIZE / 2));
    const size_t wanted = size_t(std::clamp<int64_t>(end - start, 0, int64_t(STATUS_SPAN_SIZE)));
    const size_t got = ReadAt(start, Span, wanted);
    // A short read may end before position; the span is then not taken up, as SpanStart is still
    // -1.
    if (start + int64_t(got) <= position) return false;
    SpanStart = start;
    SpanSize = got;
    DirtyFirst = DirtyEnd = 0;
    return true;
}

bool DB_FILE::IsSound() const {
    if (Stream == nullptr && (WritePending || SpanStart >= 0 || Size != 0)) return false;
    if (SpanStart < 0 ? DirtyEnd > DirtyFirst : DirtyFirst > DirtyEnd || DirtyEnd > SpanSize)
        return false;
    return Mapping.IsSound();
}
