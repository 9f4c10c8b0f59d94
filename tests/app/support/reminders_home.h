// A temporary home directory for the tray program: a reminders database and a settings
// file, with helpers to add reminders and read back what the program wrote.
#pragma once

#include <QTemporaryDir>

#include <string>

#include "reminders/reminder_data.h"

class RemindersHome {
public:
    // An empty directory; Create makes the database and the settings file in it.
    RemindersHome();

    bool IsValid() const { return dir_.isValid(); }
    std::string Dir() const { return dir_.path().toStdString(); }
    std::string File(const char* name) const { return Dir() + "/" + name; }

    // Makes "Tocsinet.db" with the reminders layout and "Tocsinet.ini" holding the
    // section GENERAL with settings (lines "key=value\n"). False on failure.
    bool Create(const std::string& settings = "");
    // Appends a reminder of frequency at hour:minute; its record number, or -1.
    long Add(int frequency, int hour, int minute, const char* message, int repeatDay = 0);
    // The stored record number, or a record of zeros when it cannot be read.
    REMINDER_DATA Read(long record) const;
    // NumberOfRecords in the file's header (deleted ones included), or -1.
    long SlotCount() const;

private:
    QTemporaryDir dir_;
};
