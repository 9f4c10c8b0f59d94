/*
 * Derives synthetic reminders from a bare index and writes rows into a store file. MakeReminder
 * mixes the index into one 64-bit word, takes the fields from different shifts of it, and mixes
 * that word once more to seed the message text. ReminderChecksum folds a record into a number, so
 * that walks over different stores can be compared. No state is kept between calls.
 */
#include "reminder_rows.h"

#include <cstring>

#include "db/database.h"
#include "reminders/reminders_layout.h"

namespace {

// splitmix64: a well-mixed 64-bit value from a counter, the same on every platform.
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// At most 8 bytes each, so the first word always fits the shortest message.
const char* const WORDS[] = {
    "call", "Bob",     "about", "the",    "Invoice", "water",  "plants", "Meeting",
    "at",   "DENTIST", "buy",   "milk",   "pay",     "rent",   "Café",   "Größe",
    "back", "up",      "disks", "Review", "notes",   "Zürich", "train",  "LUNCH",
};
constexpr int WORD_COUNT = sizeof(WORDS) / sizeof(WORDS[0]);

// Adds words until the next one would pass target, so the text may end short of it: with target 8,
// "Invoice" (7 bytes) stands alone, since a space and two more letters need 10. Target is at most
// the array size minus one, which leaves room for the NUL.
void FillMessage(uint64_t seed, char (&message)[REMINDER_MESSAGE_SIZE]) {
    const size_t target = 8 + seed % (REMINDER_MESSAGE_SIZE - 8);  // 8..127 bytes
    size_t length = 0;
    for (uint64_t k = 1;; ++k) {
        const char* word = WORDS[Mix(seed + k) % WORD_COUNT];
        const size_t wordLength = strlen(word);
        const size_t separator = length ? 1 : 0;
        if (length + separator + wordLength > target) break;
        if (separator) message[length++] = ' ';
        memcpy(message + length, word, wordLength);
        length += wordLength;
    }
    message[length] = '\0';
}

}  // namespace

REMINDER_DATA MakeReminder(uint32_t index) {
    const uint64_t r = Mix(index);
    const uint64_t s = Mix(r);
    REMINDER_DATA data{};
    data.Frequency = static_cast<int8_t>(FREQ_DATE + r % 5);
    FillMessage(s, data.Message);
    // Stops at 28 so that the day exists in every month, February included.
    data.Day = static_cast<int8_t>(1 + (r >> 8) % 28);
    data.Month = static_cast<int8_t>(1 + (r >> 16) % 12);
    data.Year = static_cast<int16_t>(2000 + (r >> 24) % 30);
    data.Minute = static_cast<int8_t>((r >> 32) % 60);
    data.Hour = static_cast<int8_t>((r >> 40) % 24);
    // Both frequencies can share these bits, since a record has only one of them; for the others
    // RepeatDay stays 0 from the initialiser.
    if (data.Frequency == FREQ_MONTHLY) data.RepeatDay = static_cast<int8_t>(1 + (r >> 48) % 31);
    if (data.Frequency == FREQ_WEEKLY) data.RepeatDay = static_cast<int8_t>((r >> 48) % 7);
    if ((r >> 56) & 1) data.LastDayDone = static_cast<int8_t>(1 + (r >> 57) % 31);
    return data;
}

std::vector<REMINDER_DATA> MakeReminders(long count) {
    std::vector<REMINDER_DATA> rows;
    rows.reserve(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i) rows.push_back(MakeReminder(static_cast<uint32_t>(i)));
    return rows;
}

// The message bytes are added as unsigned because plain char may be signed: the second byte of
// "Zürich" is 0xC3, which counts as 195 here on every platform and not as -61 on some.
long ReminderChecksum(const REMINDER_DATA& data) {
    return data.Frequency + data.Day + data.Month + data.Year + data.Second + data.Minute +
           data.Hour + data.RepeatDay + data.LastDayDone +
           static_cast<unsigned char>(data.Message[0]) +
           static_cast<unsigned char>(data.Message[1]);
}

int CreateReminderFile(const char* path, const REMINDER_DATA* rows, long count) {
    DATABASE db;
    if (CreateRemindersDatabase(&db, path, nullptr) != 0) return -1;
    db.SetImmediateHeaderWrite(0);
    for (long i = 0; i < count; ++i)
        if (db.Append(&rows[i]) < 0) return -1;
    db.SetImmediateHeaderWrite(1);
    return 0;
}
