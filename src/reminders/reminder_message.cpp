#include "reminders/reminder_message.h"

#include <cstring>

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A UTF-8 character has at most this many bytes.
constexpr size_t MAX_CHARACTER_BYTES = 4;

}  // namespace

size_t Utf8PrefixLength(const char* text, size_t maxBytes) {
    size_t length = strnlen(text, maxBytes + 1);
    if (length <= maxBytes) return length;
    // text[maxBytes] exists and is not NUL: step back to the start of its character.
    length = maxBytes;
    size_t stepped = 0;
    while (length > 0 && stepped < MAX_CHARACTER_BYTES - 1 && IsContinuationByte(text[length])) {
        --length;
        ++stepped;
    }
    return length;
}

size_t SetReminderMessage(REMINDER_DATA* record, const char* text) {
    size_t length = Utf8PrefixLength(text, REMINDER_MESSAGE_SIZE - 1);
    std::memset(record->Message, 0, REMINDER_MESSAGE_SIZE);
    std::memcpy(record->Message, text, length);
    return length;
}

size_t TerminateReminderMessage(REMINDER_DATA* record) {
    size_t length = Utf8PrefixLength(record->Message, REMINDER_MESSAGE_SIZE - 1);
    record->Message[length] = '\0';
    return length;
}
