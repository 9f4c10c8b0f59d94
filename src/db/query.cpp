// DATABASE: query statements ("column operator value") that build, narrow or widen the
// result set.
#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "db/column_value.h"
#include "db/compare_vals.h"
#include "db/database.h"
#include "db/error_codes.h"
#include "util/string_helpers.h"

namespace {

constexpr size_t STATEMENT_SIZE = 128;  // a statement holds at most 127 characters
constexpr size_t PART_SIZE = DATABASE::QueryPartSize;

struct OPERATOR_ENTRY {
    const char* Text;
    int Code;
};
const OPERATOR_ENTRY Operators[] = {
    {"=", QUERY_OP_EQUAL},           {"!=", QUERY_OP_NOT_EQUAL}, {"<", QUERY_OP_LESS},
    {"<=", QUERY_OP_LESS_EQUAL},     {">", QUERY_OP_GREATER},    {">=", QUERY_OP_GREATER_EQUAL},
    {"contains", QUERY_OP_CONTAINS},
};

// Ignores case, so "CONTAINS" works like "contains". The whole text must match, and -1 tells Query
// that the operator is unknown.
int FindOperator(const char* text) {
    for (const OPERATOR_ENTRY& entry : Operators)
        if (strcasecmp(entry.Text, text) == 0) return entry.Code;
    return -1;
}

// Takes the next part of a statement as strtok does (leading delimiters skipped, the one
// delimiter that ends the part consumed) and copies it into part (PART_SIZE bytes).
// False when no part is left or it is longer than 31 characters.
bool TakePart(char*& cursor, const char* delimiters, char* part) {
    cursor += std::strspn(cursor, delimiters);
    if (*cursor == '\0') return false;
    const size_t length = std::strcspn(cursor, delimiters);
    if (length >= PART_SIZE) return false;
    std::memcpy(part, cursor, length);
    part[length] = '\0';
    cursor += length;
    // Just one delimiter is consumed, which matters for the value: its delimiters leave out the
    // blank, so a second blank after the operator becomes the value's first character.
    if (*cursor != '\0') ++cursor;
    return true;
}

// The statement's value, read once for the column's type.
struct STATEMENT_VALUE {
    int8_t Char = 0;
    int16_t Short = 0;
    int32_t Long = 0;
    float Float = 0;
    int32_t Packed = 0;  // DB_DATE: year, month, day; DB_TIME: hour, minute, second
};

STATEMENT_VALUE ReadValue(int type, const char* text) {
    STATEMENT_VALUE value;
    value.Char = ReadColumnNumber<int8_t>(text);
    value.Short = ReadColumnNumber<int16_t>(text);
    value.Long = ReadColumnNumber<int32_t>(text);
    if (type == DB_FLOAT) {
        value.Float = ReadColumnFloat(text);
    } else if (type == DB_DATE || type == DB_TIME) {
        const TEXT_PARTS parts = ScanParts(text, type == DB_DATE);
        // The most significant part takes the highest bits, so comparing two numbers compares the
        // dates or times. Year 2024, month 3, day 15 gives 2024 * 65536 + 3 * 256 + 15 =
        // 132645647.
        value.Packed = parts.First * 65536 + parts.Second * 256 + parts.Third;
    }
    return value;
}

// Compares a numeric column's value in record data with the statement value: 1 or 0, or
// -1 for a type code that has no comparison. A DB_TIME value counts its low 24 bits.
int CompareNumber(const COLUMN_ENTRY& column, int op, const unsigned char* data,
                  const STATEMENT_VALUE& value) {
    switch (column.Type) {
        case DB_CHAR: return CompareVals(op, LoadColumnValue<int8_t>(data, column), value.Char);
        case DB_SHORT: return CompareVals(op, LoadColumnValue<int16_t>(data, column), value.Short);
        case DB_LONG: return CompareVals(op, LoadColumnValue<int32_t>(data, column), value.Long);
        case DB_FLOAT: return CompareVals(op, LoadColumnValue<float>(data, column), value.Float);
        // The four bytes of a dbDATE are day, month and the two of the year; read as one
        // little-endian number they have the layout of Packed.
        case DB_DATE: return CompareVals(op, LoadColumnValue<int32_t>(data, column), value.Packed);
        case DB_TIME:
            return CompareVals(op, int32_t(LoadColumnValue<uint32_t>(data, column) & 0xFFFFFF),
                               value.Packed);
        default: return -1;
    }
}

}  // namespace

// Splits a statement into three buffers of PART_SIZE bytes each; 0 on success, 1 when it is null,
// too long or lacks a part. The work is done on a copy, so the caller's text stays unchanged.
int DATABASE::ParseQueryStatement(const char* statement, char* name, char* op, char* value) {
    if (statement == nullptr) return 1;
    const size_t length = strnlen(statement, STATEMENT_SIZE);
    // strnlen answers STATEMENT_SIZE when it finds no NUL in that range. Below it, length + 1
    // bytes include the NUL and fit in work.
    if (length >= STATEMENT_SIZE) return 1;
    char work[STATEMENT_SIZE];
    std::memcpy(work, statement, length + 1);
    char* cursor = work;
    if (!TakePart(cursor, " \t\n\r", name)) return 1;
    if (!TakePart(cursor, " \t\n\r", op)) return 1;
    // No blank among these delimiters, so a value may hold several words: "City = New York" gives
    // the value "New York".
    if (!TakePart(cursor, "\t\n\r", value)) return 1;
    return 0;
}

int DATABASE::CompareStringVals(int op, const char* text, const char* value) {
    if (text == nullptr || value == nullptr) return 0;
    if (op == QUERY_OP_CONTAINS) {
        if (CaseSensitive) return std::strstr(text, value) != nullptr;
        const size_t textSize = std::strlen(text) + 1;
        const size_t valueSize = std::strlen(value) + 1;
        // strstr compares exact bytes, so both strings are lowered first. That happens in copies,
        // because text may lie in the record and value is used again for the next record. Ensure
        // gives both buffers one size, hence the larger of the two.
        if (!Fold.Ensure(std::max(textSize, valueSize))) return 0;
        char* foldedText = Fold.FirstBuffer();
        char* foldedValue = Fold.SecondBuffer();
        std::memcpy(foldedText, text, textSize);
        std::memcpy(foldedValue, value, valueSize);
        strlwr(foldedText);
        strlwr(foldedValue);
        return std::strstr(foldedText, foldedValue) != nullptr;
    }
    const int order = CaseSensitive ? std::strcmp(text, value) : strcasecmp(text, value);
    // The sign of order against 0 stands for the two strings: "abc" before "abd" gives a negative
    // order, which satisfies "<" and "!=".
    return CompareVals(op, order, 0);
}

// QUERY_NEW tests the records against a fresh set, QUERY_AND tests the selected entries and drops
// those that do not match, QUERY_OR tests the unselected ones and adds matches. Returns the number
// selected, or SetError's answer.
long DATABASE::Query(const char* statement, int kind) {
    const INVARIANT_CHECK check(this);
    if (kind != QUERY_NEW) {
        if (kind != QUERY_AND && kind != QUERY_OR) return SetError(DB_ERROR_QUERY_STATEMENT);
        // The loop below takes entry j to stand for record j, which a sorted set no longer
        // guarantees.
        if (Sorted) return SetError(DB_ERROR_QUERY_SORTED);
        if (!Results.Exists()) return SetError(DB_ERROR_QUERY_NO_NEW);
    }
    if (statement == nullptr || statement[0] == '\0') return QueryReset();

    char name[PART_SIZE], op[PART_SIZE], text[PART_SIZE];
    if (ParseQueryStatement(statement, name, op, text) != 0)
        return SetError(DB_ERROR_QUERY_STATEMENT);
    const long columnIndex = FindColumn(name);
    if (columnIndex < 0) return SetError(DB_ERROR_QUERY_COLUMN);
    const int opCode = FindOperator(op);
    if (opCode < 0) return SetError(DB_ERROR_QUERY_OPERATOR);
    const COLUMN_ENTRY column = ColumnTable[columnIndex];
    if (opCode == QUERY_OP_CONTAINS && column.Type != DB_STRING)
        return SetError(DB_ERROR_QUERY_CONTAINS);

    // The scratch record, followed by room for a string value that its column does not
    // terminate.
    const size_t recordBytes = size_t(RecordSize) - 1 + RecordSpare;
    // The extra bytes hold a full column and its NUL: a string column of Length 20 needs 21.
    unsigned char* scratch =
        new (std::nothrow) unsigned char[recordBytes + size_t(column.Length) + 1]();
    if (scratch == nullptr) return SetError(DB_ERROR_QUERY_SCRATCH_MEMORY);
    char* unterminated = reinterpret_cast<char*>(scratch + recordBytes);

    if (kind == QUERY_NEW) {
        // The statement has been checked and the scratch memory obtained by now, so a refusal up
        // to here leaves the old result set in place. The refresh precedes Build, which takes its
        // size from NumberOfRecords.
        RefreshForQuery();
        Results.Drop();
        if (!Results.Build(NumberOfRecords, false)) {
            delete[] scratch;
            return SetError(DB_ERROR_QUERY_SET_MEMORY);
        }
        Sorted = 0;
    }

    const STATEMENT_VALUE value = ReadValue(column.Type, text);
    const unsigned char* field = scratch + column.Offset;
    for (int32_t j = 0; j < Results.Size(); ++j) {
        // An entry of -1 is unselected. QUERY_NEW passes both tests and so looks at each record.
        if (kind == QUERY_AND && Results.Entry(j) == -1) continue;
        if (kind == QUERY_OR && Results.Entry(j) != -1) continue;
        if (Read(j, scratch) != 1) continue;
        int match;
        if (column.Type == DB_STRING) {
            const char* recordText = reinterpret_cast<const char*>(field);
            // A text that fills its column has no NUL, and the string functions would run on into
            // the bytes behind it. With Length 4 and "ABCD", the four bytes are copied and the NUL
            // is set at index 4.
            if (std::memchr(field, 0, size_t(column.Length)) == nullptr) {
                std::memcpy(unterminated, field, size_t(column.Length));
                unterminated[column.Length] = '\0';
                recordText = unterminated;
            }
            match = CompareStringVals(opCode, recordText, text);
        } else {
            match = CompareNumber(column, opCode, scratch, value);
            if (match < 0) continue;
        }
        // A mismatch needs work only for QUERY_AND, since under the other kinds the entry tested
        // was unselected already.
        if (match)
            Results.Select(j);
        else if (kind == QUERY_AND)
            Results.Unselect(j);
    }
    delete[] scratch;
    Results.SetCursor(0);
    // Reached only when the query ran to its end, so a refused statement does not replace the one
    // that QueryRefresh repeats.
    std::snprintf(LastStatement, sizeof LastStatement, "%s", statement);
    return Results.Selected();
}

long DATABASE::QueryRefresh() {
    const INVARIANT_CHECK check(this);
    char statement[sizeof LastStatement];
    // Query prints its argument into LastStatement; passing that array itself would make source
    // and target of snprintf overlap, which is undefined.
    std::memcpy(statement, LastStatement, sizeof statement);
    return Query(statement, QUERY_NEW);
}
