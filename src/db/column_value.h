// Typed access to one column's value inside a record's data, and the readers of the
// value texts that statements and text lines carry, shared so that a value compares
// as it is stored. Only the column's own Length bytes are read or written: a column
// declared narrower than its type reads as zero-filled and never spills into its
// neighbour. The column lies inside the record (the file's column table is checked
// when it is opened).
#pragma once

#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "db/db_types.h"

template <typename T>
T LoadColumnValue(const unsigned char* data, const COLUMN_ENTRY& column) {
    T value{};
    std::memcpy(&value, data + column.Offset,
                std::min<size_t>(sizeof value, size_t(column.Length)));
    return value;
}

template <typename T>
void StoreColumnValue(unsigned char* data, const COLUMN_ENTRY& column, const T& value) {
    std::memcpy(data + column.Offset, &value,
                std::min<size_t>(sizeof value, size_t(column.Length)));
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

// Makes the C locale's number forms ("2.5", never "2,5") hold on this thread while it
// exists, whatever locale the program set: the store's texts do not depend on it.
class C_NUMBER_LOCALE {
public:
    C_NUMBER_LOCALE() : previous_(Locale() ? uselocale(Locale()) : locale_t(nullptr)) {}
    ~C_NUMBER_LOCALE() {
        if (previous_) uselocale(previous_);
    }
    C_NUMBER_LOCALE(const C_NUMBER_LOCALE&) = delete;
    C_NUMBER_LOCALE& operator=(const C_NUMBER_LOCALE&) = delete;

private:
    static locale_t Locale() {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        return c;
    }
    locale_t previous_;
};

// A floating-point text (leading white space, an optional sign; reading stops at the
// first other character; nothing readable gives 0) as a 32-bit float: beyond its range
// it is an infinity, below it 0.
inline float ReadColumnFloat(const char* text) {
    const C_NUMBER_LOCALE c;
    return std::strtof(text, nullptr);
}

// The three numbers of a date text read by "%4d%2d%2d" (year, month, day) or a time
// text read by "%2d%2d%2d" (hour, minute, second); parts the text lacks are 0. No part
// of at most four digits can overflow.
struct TEXT_PARTS {
    int First = 0, Second = 0, Third = 0;
};
inline TEXT_PARTS ScanParts(const char* text, bool date) {
    TEXT_PARTS parts;
    if (date) {
        std::sscanf(text, "%4d%2d%2d", &parts.First, &parts.Second, &parts.Third);
    } else {
        std::sscanf(text, "%2d%2d%2d", &parts.First, &parts.Second, &parts.Third);
    }
    return parts;
}
