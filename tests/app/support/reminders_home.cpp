/*
 * Sets up and inspects a reminders home on disk, opening the database anew in each call so that a
 * test sees the file itself and not a copy kept from earlier.
 */
#include "app/support/reminders_home.h"

#include <cstring>
#include <fstream>

#include "db/database.h"
#include "reminders/reminder_message.h"
#include "reminders/reminders_layout.h"

RemindersHome::RemindersHome() = default;

bool RemindersHome::Create(const std::string& settings) {
    DATABASE database;
    if (CreateRemindersDatabase(&database, File("Tocsinet.db").c_str(), nullptr) != 0) return false;
    std::ofstream ini(File("Tocsinet.ini"));
    ini << "[GENERAL]\n" << settings;
    return bool(ini);
}

long RemindersHome::Add(int frequency, int hour, int minute, const char* message, int repeatDay) {
    REMINDER_DATA reminder;
    // Leaves LastDayDone at 0, which stands for a reminder that has not fired, and the date fields
    // at 0 for the caller to fill in.
    std::memset(&reminder, 0, sizeof reminder);
    reminder.Frequency = int8_t(frequency);
    reminder.Hour = int8_t(hour);
    reminder.Minute = int8_t(minute);
    reminder.RepeatDay = int8_t(repeatDay);
    SetReminderMessage(&reminder, message);
    DATABASE database(File("Tocsinet.db").c_str());
    return database.Append(&reminder);
}

REMINDER_DATA RemindersHome::Read(long record) const {
    REMINDER_DATA reminder;
    DATABASE database(File("Tocsinet.db").c_str());
    // Anything but 1 is a failed read, so a LastDayDone of 0 can also mean that there was no such
    // record.
    if (database.Read(record, &reminder) != 1) std::memset(&reminder, 0, sizeof reminder);
    return reminder;
}

long RemindersHome::SlotCount() const {
    DATABASE database(File("Tocsinet.db").c_str());
    DATABASE_HEADER header;
    return database.GetHeaderInfo(&header) == 0 ? header.NumberOfRecords : -1;
}
