// A reminders file for a test: "Tocsinet.db" made with the store's own Create in a fresh
// directory and left open in a DATABASE, and the records to put in it. Shared by the
// print and the editor tests.
#pragma once

#include "db/database.h"
#include "reminders/reminder_data.h"
#include "reminders/reminder_message.h"
#include "reminders/reminders_layout.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace reminders_file {

// A zero-filled record with these fields set.
inline REMINDER_DATA Reminder(int frequency, const char* message, int hour, int minute,
                              int repeatDay = 0, int lastDayDone = 0) {
    REMINDER_DATA record;
    std::memset(&record, 0, sizeof record);
    record.Frequency = static_cast<int8_t>(frequency);
    SetReminderMessage(&record, message);
    record.Hour = static_cast<int8_t>(hour);
    record.Minute = static_cast<int8_t>(minute);
    record.RepeatDay = static_cast<int8_t>(repeatDay);
    record.LastDayDone = static_cast<int8_t>(lastDayDone);
    return record;
}

// A one-time reminder on month/day/year.
inline REMINDER_DATA DateReminder(const char* message, int month, int day, int year, int hour,
                                  int minute, int lastDayDone = 0) {
    REMINDER_DATA record = Reminder(FREQ_DATE, message, hour, minute, 0, lastDayDone);
    record.Month = static_cast<int8_t>(month);
    record.Day = static_cast<int8_t>(day);
    record.Year = static_cast<int16_t>(year);
    return record;
}

class RemindersFile {
public:
    RemindersFile() : path_(dir_.filePath(QStringLiteral("Tocsinet.db")).toStdString()) {
        EXPECT_TRUE(dir_.isValid());
        DATABASE creator;
        EXPECT_EQ(CreateRemindersDatabase(&creator, path_.c_str(), nullptr), 0);
        database_ = std::make_unique<DATABASE>(path_.c_str());
        EXPECT_TRUE(HoldsReminderRecords(database_.get()));
    }

    DATABASE* Database() { return database_.get(); }
    std::string Path() const { return path_; }
    // A file name in the same directory.
    QString FilePath(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }

    // Appends record; returns its number.
    long Add(const REMINDER_DATA& record) { return database_->Append(&record); }
    // Reads record number through the open store; false when it is not there (deleted).
    bool Read(long number, REMINDER_DATA* record) { return database_->Read(number, record) == 1; }
    // Reads record number as the file holds it now, through a store object of its own;
    // returns what Read returns (1 when the record is there).
    int ReadFromDisk(long number, REMINDER_DATA* record) const {
        DATABASE other(path_.c_str());
        return other.Read(number, record);
    }

private:
    QTemporaryDir dir_;
    std::string path_;
    std::unique_ptr<DATABASE> database_;
};

}  // namespace reminders_file
