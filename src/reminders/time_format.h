// The clock on which times of day are shown and read: the "TimeFormat" setting of the
// section "GENERAL" of the settings file, 12 (the default) or 24.
#pragma once

#include <string>

// TIME_FORMAT_24 when the settings file at iniPath says 24, else TIME_FORMAT_12 (also for
// a missing file or key, or any other value).
int ReadTimeFormat(const char* iniPath);

// The settings file that belongs to a reminders file: "Tocsinet.ini" in its directory.
std::string SettingsBeside(const std::string& databasePath);
