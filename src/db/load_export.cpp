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
#include "db/database_change.h"
#include "db/error_codes.h"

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

constexpr size_t MAX_LOAD_LINE = DATABASE::MaxLoadLine;

// The longest text Export writes for a column, its delimiter not counted.
size_t MaxFieldText(const COLUMN_ENTRY& column) {
    switch (column.Type) {
        case DB_STRING: return std::max<size_t>(size_t(column.Length), 1);  // " " when empty
        case DB_CHAR: return 4;                                             // "-128"
        case DB_SHORT: return 6;                                            // "-32768"
        case DB_LONG: return 11;                                            // "-2147483648"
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
            StoreColumnValue(
                data, column,
                dbDATE{int8_t(parts.Third), int8_t(parts.Second), int16_t(parts.First)});
            break;
        }
        case DB_TIME: {
            const TEXT_PARTS parts = ScanParts(field, false);
            StoreColumnValue(
                data, column,
                dbTIME{int8_t(parts.Third), int8_t(parts.Second), int8_t(parts.First)});
            break;
        }
        default: break;
    }
}

// Counts the fields of line without changing it.
int CountFields(const char* text, const char* delimiters) {
    int count = 0;
    for (text += std::strspn(text, delimiters); *text != '\0';
         text += std::strspn(text, delimiters)) {
        ++count;
        text += std::strcspn(text, delimiters);
    }
    return count;
}

// ReadLoadLine's answer for a line longer than MAX_LOAD_LINE bytes.
constexpr long LINE_TOO_LONG = -2;

// Reads the next line of in, its newline kept, into line (MAX_LOAD_LINE + 2 bytes) and
// NUL-terminates it: its length, -1 at the end of the text (or a read error), or
// LINE_TOO_LONG, having read no further than the limit.
long ReadLoadLine(FILE* in, char* line) {
    size_t length = 0;
    int c = EOF;
    while ((c = getc_unlocked(in)) != EOF) {
        if (length == MAX_LOAD_LINE && c != '\n') return LINE_TOO_LONG;
        line[length++] = char(c);
        if (c == '\n') break;
    }
    line[length] = '\0';
    return length == 0 && c == EOF ? -1 : long(length);
}

}  // namespace

long DATABASE::CalculateIOBufferSize() {
    long size = NumberOfColumns;  // one delimiter character per field
    for (int i = 0; i < NumberOfColumns; ++i) {
        switch (ColumnTable[i].Type) {
            case DB_STRING: size += ColumnTable[i].Length + 2; break;
            case DB_CHAR: size += 1; break;
            case DB_SHORT:
            case DB_LONG:
            case DB_FLOAT: size += 16; break;
            case DB_DATE: size += 8; break;
            case DB_TIME: size += 6; break;
            default: break;
        }
    }
    return size;
}

void DATABASE::FormatRecordData(char* line, size_t lineSize, const char* record,
                                const char* delimiter) {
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
                writer.Add("%.*f", int(column.Decimals & 0xF),
                           double{LoadColumnValue<float>(data, column)});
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
    const INVARIANT_CHECK check(this);
    if (delimiter == nullptr) delimiter = "";
    // Created afresh, the database's own file would be emptied.
    FilePtr out(path && !IsSameFile(path, File.GetStream()) ? std::fopen(path, "w") : nullptr);
    if (!out) return SetError(DB_ERROR_EXPORT_OPEN);
    // Room for the longest line the columns can give, so that no line is ever cut.
    size_t lineSize = 2;  // the newline and the NUL
    for (int i = 0; i < NumberOfColumns; ++i)
        lineSize += MaxFieldText(ColumnTable[i]) + std::strlen(delimiter);
    std::unique_ptr<char[]> line(new (std::nothrow) char[lineSize]);
    if (!line) return SetError(DB_ERROR_EXPORT_LINE_MEMORY);
    std::unique_ptr<unsigned char[]> record(NewRecordBuffer());
    if (!record) return SetError(DB_ERROR_EXPORT_RECORD_MEMORY);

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
        for (void* data = QueryGetFirst(&number); written && data; data = QueryGetNext(&number))
            writeLine(data);
    }
    if (std::fclose(out.release()) != 0) written = false;
    return written ? lines : SetError(DB_ERROR_EXPORT_WRITE);
}

long DATABASE::Load(const char* path, const char* delimiters) {
    const INVARIANT_CHECK check(this);
    LoadCount = 0;
    if (delimiters == nullptr) delimiters = "";
    // Read while it grows by the records appended, the database's own file would not end.
    FilePtr in(path && !IsSameFile(path, File.GetStream()) ? std::fopen(path, "r") : nullptr);
    if (!in) return SetError(DB_ERROR_LOAD_OPEN);
    std::unique_ptr<char[]> line(new (std::nothrow) char[MAX_LOAD_LINE + 2]);
    if (!line) return SetError(DB_ERROR_LOAD_LINE_MEMORY);

    // A first pass checks the whole text: the first line must have the table's columns
    // (it is data as well) and no line may be too long, so that a refused text appends
    // nothing.
    long length = 0;
    bool first = true;
    while ((length = ReadLoadLine(in.get(), line.get())) >= 0) {
        if (first && CountFields(line.get(), delimiters) != NumberOfColumns)
            return SetError(DB_ERROR_LOAD_FORMAT);
        first = false;
    }
    if (length == LINE_TOO_LONG) return SetError(DB_ERROR_LOAD_FORMAT);
    if (std::ferror(in.get())) return SetError(DB_ERROR_LOAD_OPEN);
    if (first && NumberOfColumns != 0)
        return SetError(DB_ERROR_LOAD_FORMAT);  // an empty text has no fields
    std::rewind(in.get());
    return Changed(DB_ERROR_WRITE_NUMBER, false, true,
                   [&] { return LoadLines(in.get(), line.get(), delimiters); });
}

long DATABASE::LoadLines(FILE* in, char* line, const char* delimiters) {
    std::unique_ptr<unsigned char[]> record(NewRecordBuffer());
    if (!record) return SetError(DB_ERROR_LOAD_RECORD_MEMORY);
    const size_t dataSize = RecordSize > 0 ? size_t(RecordSize) - 1 : 0;
    long length = 0;
    while ((length = ReadLoadLine(in, line)) >= 0) {
        if (line[0] == '\0' || line[0] == '\n') continue;
        // Columns without a field in the line stay zero.
        std::memset(record.get(), 0, dataSize);
        char* state = nullptr;
        char* field = strtok_r(line, delimiters, &state);
        for (int i = 0; field && i < NumberOfColumns;
             ++i, field = strtok_r(nullptr, delimiters, &state))
            StoreField(record.get(), ColumnTable[i], field);
        if (AppendRecord(record.get()) < 0) return -1;
        ++LoadCount;
    }
    // The text changed between the passes.
    if (length == LINE_TOO_LONG) return SetError(DB_ERROR_LOAD_FORMAT);
    if (std::ferror(in)) return SetError(DB_ERROR_LOAD_OPEN);
    return LoadCount;
}

long DATABASE::GetLoadCount() { return LoadCount; }
