// DATABASE: records as delimited text lines. Export writes one line per record, Load
// appends one record per line; FormatRecordData makes the line of one record.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "db/column_value.h"
#include "db/database.h"

namespace {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Whether path names the file that file has open.
bool IsSameFile(const char* path, FILE* file) {
    struct stat named, open;
    return file != nullptr && ::stat(path, &named) == 0 && ::fstat(fileno(file), &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};

// The longest text Export writes for a column, its delimiter not counted.
size_t MaxFieldText(const COLUMN_ENTRY& column) {
    switch (column.Type) {
        case DB_STRING: return std::max<size_t>(size_t(column.Length), 1);  // " " when empty
        case DB_CHAR: return 4;    // "-128"
        case DB_SHORT: return 6;   // "-32768"
        case DB_LONG: return 11;   // "-2147483648"
        case DB_FLOAT: return 56;  // -FLT_MAX: a sign, 39 digits, the point and 15 decimals
        case DB_DATE: return 14;   // "-32768-128-128"
        case DB_TIME: return 12;   // "-128-128-128"
        default: return 0;
    }
}

// Appends printf-style texts to a line of fixed size; what does not fit is cut, and the
// line stays NUL-terminated.
class LineWriter {
public:
    LineWriter(char* line, size_t size) : line_(line), size_(size) { line_[0] = '\0'; }

    __attribute__((format(printf, 2, 3))) void Add(const char* format, ...) {
        if (used_ + 1 >= size_) return;
        va_list arguments;
        va_start(arguments, format);
        const int length = std::vsnprintf(line_ + used_, size_ - used_, format, arguments);
        va_end(arguments);
        if (length > 0) used_ = std::min(used_ + size_t(length), size_ - 1);
    }

private:
    char* line_;
    size_t size_;
    size_t used_ = 0;
};

// Reads one field of a text line into its column, as Export wrote it.
void StoreField(unsigned char* data, const COLUMN_ENTRY& column, const char* field) {
    switch (column.Type) {
        case DB_STRING: StoreColumnText(data, column, field); break;
        case DB_CHAR: StoreColumnValue(data, column, static_cast<int8_t>(field[0])); break;
        case DB_SHORT: StoreColumnValue(data, column, ReadColumnNumber<int16_t>(field)); break;
        case DB_LONG: StoreColumnValue(data, column, ReadColumnNumber<int32_t>(field)); break;
        case DB_FLOAT: StoreColumnValue(data, column, ReadColumnFloat(field)); break;
        case DB_DATE: {
            const TEXT_PARTS parts = ScanParts(field, true);
            StoreColumnValue(data, column, dbDATE{int8_t(parts.Third), int8_t(parts.Second), int16_t(parts.First)});
            break;
        }
        case DB_TIME: {
            const TEXT_PARTS parts = ScanParts(field, false);
            StoreColumnValue(data, column, dbTIME{int8_t(parts.Third), int8_t(parts.Second), int8_t(parts.First)});
            break;
        }
        default: break;
    }
}

int CountFields(char* line, const char* delimiters) {
    int count = 0;
    char* state = nullptr;
    for (char* field = strtok_r(line, delimiters, &state); field; field = strtok_r(nullptr, delimiters, &state))
        ++count;
    return count;
}

}  // namespace

long DATABASE::CalculateIOBufferSize() {
    long size = NumberOfColumns;  // one delimiter character per field
    for (int i = 0; i < NumberOfColumns; ++i) {
        switch (ColumnTable[i].Type) {
            case DB_STRING: size += ColumnTable[i].Length + 2; break;
            case DB_CHAR: size += 1; break;
            case DB_SHORT: case DB_LONG: case DB_FLOAT: size += 16; break;
            case DB_DATE: size += 8; break;
            case DB_TIME: size += 6; break;
            default: break;
        }
    }
    return size;
}

void DATABASE::FormatRecordData(char* line, size_t lineSize, const char* record, const char* delimiter) {
    if (lineSize == 0) return;
    const C_NUMBER_LOCALE c;  // "1.25" whatever the program's locale
    LineWriter writer(line, lineSize);
    const unsigned char* data = reinterpret_cast<const unsigned char*>(record);
    for (int i = 0; i < NumberOfColumns; ++i) {
        const COLUMN_ENTRY& column = ColumnTable[i];
        switch (column.Type) {
            case DB_STRING: {
                const char* text = record + column.Offset;
                const int length = int(strnlen(text, size_t(column.Length)));
                if (length == 0) {
                    writer.Add(" ");
                } else {
                    writer.Add("%.*s", length, text);
                }
                break;
            }
            case DB_CHAR: {
                const int8_t byte = LoadColumnValue<int8_t>(data, column);
                // A NUL cannot stand in a text line: it goes out as a blank, like an empty text.
                if (ByteOutputFormat == 1) {
                    writer.Add("%c", byte != 0 ? byte : ' ');
                } else {
                    writer.Add("%d", byte);
                }
                break;
            }
            case DB_SHORT: writer.Add("%d", LoadColumnValue<int16_t>(data, column)); break;
            case DB_LONG: writer.Add("%ld", long{LoadColumnValue<int32_t>(data, column)}); break;
            case DB_FLOAT:
                writer.Add("%.*f", int(column.Decimals & 0xF), double{LoadColumnValue<float>(data, column)});
                break;
            case DB_DATE: {
                const dbDATE date = LoadColumnValue<dbDATE>(data, column);
                writer.Add("%04d%02d%02d", date.Year, date.Month, date.Day);
                break;
            }
            case DB_TIME: {
                const dbTIME time = LoadColumnValue<dbTIME>(data, column);
                writer.Add("%02d%02d%02d", time.Hour, time.Minute, time.Second);
                break;
            }
            default: break;
        }
        writer.Add("%s", delimiter);
    }
    writer.Add("\n");
}

long DATABASE::Export(const char* path, int all, const char* delimiter) {
    if (delimiter == nullptr) delimiter = "";
    // Created afresh, the database's own file would be emptied.
    FilePtr out(path && !IsSameFile(path, DbFile) ? std::fopen(path, "w") : nullptr);
    if (!out) return SetError(1901);
    // Room for the longest line the columns can give, so that no line is ever cut.
    size_t lineSize = 2;  // the newline and the NUL
    for (int i = 0; i < NumberOfColumns; ++i) lineSize += MaxFieldText(ColumnTable[i]) + std::strlen(delimiter);
    std::unique_ptr<char[]> line(new (std::nothrow) char[lineSize]);
    if (!line) return SetError(1902);
    std::unique_ptr<unsigned char[]> record(NewRecordBuffer());
    if (!record) return SetError(1903);

    long lines = 0;
    bool written = true;
    auto writeLine = [&](const void* data) {
        FormatRecordData(line.get(), lineSize, static_cast<const char*>(data), delimiter);
        written = std::fputs(line.get(), out.get()) >= 0;
        if (written) ++lines;
    };
    if (all) {
        for (long number = 0; written && number < NumberOfRecords; ++number)
            if (Read(number, record.get()) == 1) writeLine(record.get());
    } else {
        long number = 0;
        for (void* data = QueryGetFirst(&number); written && data; data = QueryGetNext(&number)) writeLine(data);
    }
    if (std::fclose(out.release()) != 0) written = false;
    return written ? lines : SetError(1904);
}

long DATABASE::Load(const char* path, const char* delimiters) {
    if (delimiters == nullptr) delimiters = "";
    // Read while it grows by the records appended, the database's own file would not end.
    FilePtr in(path && !IsSameFile(path, DbFile) ? std::fopen(path, "r") : nullptr);
    if (!in) return SetError(1801);
    // Lines of any length are read whole: the buffer starts at the usual line size and
    // grows as a line needs.
    size_t capacity = size_t(std::max(CalculateIOBufferSize(), 1L));
    char* raw = static_cast<char*>(std::malloc(capacity));
    if (raw == nullptr) return SetError(1803);
    std::unique_ptr<char, FreeDeleter> line(raw);
    auto readLine = [&]() {
        char* buffer = line.release();
        const ssize_t length = getline(&buffer, &capacity, in.get());
        line.reset(buffer);
        return length;
    };
    auto readFailed = [&]() { return std::ferror(in.get()) ? SetError(errno == ENOMEM ? 1803 : 1801) : 0; };

    // The first line tells whether the file has the table's columns; it is data as well.
    if (readLine() < 0) {
        if (readFailed() < 0) return -1;
        line.get()[0] = '\0';
    }
    if (CountFields(line.get(), delimiters) != NumberOfColumns) return SetError(1802);
    std::rewind(in.get());
    std::unique_ptr<unsigned char[]> record(NewRecordBuffer());
    if (!record) return SetError(1804);

    const size_t dataSize = RecordSize > 0 ? size_t(RecordSize) - 1 : 0;
    long appended = 0;
    while (readLine() >= 0) {
        char* text = line.get();
        if (text[0] == '\0' || text[0] == '\n') continue;
        // Columns without a field in the line stay zero.
        std::memset(record.get(), 0, dataSize);
        char* state = nullptr;
        char* field = strtok_r(text, delimiters, &state);
        for (int i = 0; field && i < NumberOfColumns; ++i, field = strtok_r(nullptr, delimiters, &state))
            StoreField(record.get(), ColumnTable[i], field);
        if (Append(record.get()) < 0) return -1;
        ++appended;
    }
    if (readFailed() < 0) return -1;
    return appended;
}
