// REMINDER_DATA: one reminder, the 138-byte data of one record of the reminders
// database. The layout is the file format: packed, little-endian.
#pragma once

#include <cstdint>

enum { FREQ_DATE = 1, FREQ_MONTHLY = 2, FREQ_WEEKLY = 3, FREQ_DAILY = 4, FREQ_WEEKDAYS = 5 };

// A message holds at most this many bytes of UTF-8, never cut inside a character.
constexpr int REMINDER_MESSAGE_SIZE = 128;

#pragma pack(push, 1)
struct REMINDER_DATA {
    int8_t Frequency;
    char Message[REMINDER_MESSAGE_SIZE];
    int8_t Day;
    int8_t Month;
    int16_t Year;
    int8_t Second;
    int8_t Minute;
    int8_t Hour;
    int8_t RepeatDay;
    int8_t LastDayDone;
};
#pragma pack(pop)

static_assert(sizeof(REMINDER_DATA) == 138, "REMINDER_DATA is 138 bytes");
