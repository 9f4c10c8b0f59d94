// A reminders file for a test: made with the store's own Create in a fresh directory,
// filled with the given reminders, and left open in a DATABASE.
#pragma once

#include "db/database.h"
#include "reminders/reminder_data.h"
#include "reminders/reminder_message.h"
#include "reminders/reminders_layout.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace reminders_file {

inline REMINDER_DATA Reminder(int frequency, const char* message, int hour, int minute) {
    REMINDER_DATA record;
    std::memset(&record, 0, sizeof record);
    record.Frequency = static_cast<int8_t>(frequency);
    SetReminderMessage(&record, message);
    record.Hour = static_cast<int8_t>(hour);
    record.Minute = static_cast<int8_t>(minute);
    return record;
}

inline REMINDER_DATA OnDate(const char* message, int year, int month, int day, int hour,
                            int minute, int lastDayDone) {
    REMINDER_DATA record = Reminder(FREQ_DATE, message, hour, minute);
    record.Year = static_cast<int16_t>(year);
    record.Month = static_cast<int8_t>(month);
    record.Day = static_cast<int8_t>(day);
    record.LastDayDone = static_cast<int8_t>(lastDayDone);
    return record;
}

inline REMINDER_DATA Repeating(int frequency, const char* message, int repeatDay, int hour,
                               int minute, int lastDayDone) {
    REMINDER_DATA record = Reminder(frequency, message, hour, minute);
    record.RepeatDay = static_cast<int8_t>(repeatDay);
    record.LastDayDone = static_cast<int8_t>(lastDayDone);
    return record;
}

class RemindersFile {
public:
    RemindersFile() : path_(dir_.filePath(QStringLiteral("Tocsinet.db")).toStdString()) {
        EXPECT_TRUE(dir_.isValid());
        EXPECT_EQ(CreateRemindersDatabase(&database_, path_.c_str(), nullptr), 0);
    }

    long Add(const REMINDER_DATA& record) { return database_.Append(&record); }
    // The record as the file holds it now, read through a second store object.
    REMINDER_DATA ReadBack(long number) const {
        DATABASE other(path_.c_str());
        REMINDER_DATA record;
        std::memset(&record, 0xEE, sizeof record);
        EXPECT_EQ(other.Read(number, &record), 1);
        return record;
    }

    DATABASE* Database() { return &database_; }
    const QTemporaryDir& Dir() const { return dir_; }
    QString FilePath(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }

private:
    QTemporaryDir dir_;
    std::string path_;
    DATABASE database_;
};

}  // namespace reminders_file
