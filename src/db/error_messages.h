// The record store's message table: the code of every failure with its fixed text, in
// ascending code order, closed by code -1 "Unknown error" (the text of any code that is
// not listed).
#pragma once

#include <cstdint>

struct ERROR_MESSAGE {
    int16_t Code;
    const char* Message;
};

constexpr int ERROR_MESSAGE_COUNT = 67;
extern const ERROR_MESSAGE ErrorMessages[ERROR_MESSAGE_COUNT];

// The text for code: its table entry, or the closing entry's "Unknown error".
const char* FindErrorMessage(int code);
