// Typed access to one column's value inside a record's data. Only the column's own
// Length bytes are read or written: a column declared narrower than its type reads as
// zero-filled and never spills into its neighbour. The column lies inside the record
// (the file's column table is checked when it is opened).
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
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
T KeepInWidth(uint64_t number) {
    return static_cast<T>(static_cast<std::make_unsigned_t<T>>(number));
}

// The number a decimal text stands for (leading white space, an optional sign, digits;
// reading stops at any other character; no digits give 0), modulo 2^64: kept in a
// narrower width it wraps there as the exact number would, however long the text.
inline uint64_t ReadDecimalBits(const char* text) {
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    uint64_t number = 0;
    for (; *text >= '0' && *text <= '9'; ++text) number = number * 10 + uint64_t(*text - '0');
    return negative ? 0 - number : number;
}

template <typename T>
T ReadColumnNumber(const char* text) {
    return KeepInWidth<T>(ReadDecimalBits(text));
}
