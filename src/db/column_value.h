// Typed access to one column's value inside a record's data. Only the column's own
// Length bytes are read or written: a column declared narrower than its type reads as
// zero-filled and never spills into its neighbour. The column lies inside the record
// (the file's column table is checked when it is opened).
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "db/db_types.h"

template <typename T>
T LoadColumnValue(const unsigned char* data, const COLUMN_ENTRY& column) {
    T value{};
    std::memcpy(&value, data + column.Offset, std::min<size_t>(sizeof value, size_t(column.Length)));
    return value;
}

template <typename T>
void StoreColumnValue(unsigned char* data, const COLUMN_ENTRY& column, const T& value) {
    std::memcpy(data + column.Offset, &value, std::min<size_t>(sizeof value, size_t(column.Length)));
}

// Sets a DB_STRING column to text, the rest of the field NUL. A text longer than
// Length - 1 bytes is cut there, or before, so that no UTF-8 character is split.
inline void StoreColumnText(unsigned char* data, const COLUMN_ENTRY& column, const char* text) {
    if (column.Length <= 0) return;
    unsigned char* field = data + column.Offset;
    size_t length = strnlen(text, size_t(column.Length) - 1);
    if (text[length] != '\0') {
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    std::memcpy(field, text, length);
    std::memset(field + length, 0, size_t(column.Length) - length);
}

// number kept in the width of the integer type T, wrapping as two's complement.
template <typename T>
T KeepInWidth(long number) {
    return static_cast<T>(static_cast<std::make_unsigned_t<T>>(number));
}

// A decimal number text (leading blanks, an optional sign, digits; reading stops at any
// other character; no digits give 0) kept in the width of T. A number beyond the range of
// long reads as the nearest long first: nothing overflows.
template <typename T>
T ReadColumnNumber(const char* text) {
    return KeepInWidth<T>(std::strtol(text, nullptr, 10));
}
