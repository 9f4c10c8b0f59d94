/*
 * Reduces a reminder to the bytes that count as its content and builds comparison, hash and UID on
 * them. ContentOf is the shared step, so two reminders that compare equal also hash equal and,
 * with the same ordinal, get the same UID.
 */
#include "calendar/reminder_content.h"

#include <cstdio>
#include <cstring>

namespace {

// The meaningful bytes in a fixed order; unused fields are left zero.
struct Content {
    // Comparison and hash run over the raw bytes. The six single bytes put year at offset 6, with
    // no gap before it. Changing the fields or their order changes the hashes, and so the UIDs.
    int8_t frequency = 0;
    int8_t hour = 0;
    int8_t minute = 0;
    int8_t day = 0;
    int8_t month = 0;
    int8_t repeatDay = 0;
    int16_t year = 0;
    char message[REMINDER_MESSAGE_SIZE] = {};
};

Content ContentOf(const REMINDER_DATA& reminder) {
    Content content;
    content.frequency = reminder.Frequency;
    content.hour = reminder.Hour;
    content.minute = reminder.Minute;
    if (reminder.Frequency == FREQ_DATE) {
        content.day = reminder.Day;
        content.month = reminder.Month;
        content.year = reminder.Year;
    } else if (reminder.Frequency == FREQ_MONTHLY || reminder.Frequency == FREQ_WEEKLY) {
        content.repeatDay = reminder.RepeatDay;
    }
    // Bytes after the NUL are left out, and the last byte of content.message stays zero.
    size_t length = strnlen(reminder.Message, sizeof reminder.Message - 1);
    std::memcpy(content.message, reminder.Message, length);
    return content;
}

}  // namespace

bool SameReminderContent(const REMINDER_DATA& a, const REMINDER_DATA& b) {
    Content first = ContentOf(a), second = ContentOf(b);
    return std::memcmp(&first, &second, sizeof first) == 0;
}

uint64_t ReminderContentHash(const REMINDER_DATA& reminder) {
    Content content = ContentOf(reminder);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&content);
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < sizeof content; ++i) {
        // FNV-1a mixes the byte in before it multiplies; the other order is a different hash.
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string ContentUid(const REMINDER_DATA& reminder, int ordinal) {
    // The longest result, with 16 hex digits and an 11-character int, is 46 characters and the
    // NUL.
    char uid[64];
    std::snprintf(uid, sizeof uid, "tocsinet-%016llx-%d@tocsinet",
                  static_cast<unsigned long long>(ReminderContentHash(reminder)), ordinal);
    return uid;
}
