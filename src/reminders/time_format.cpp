/*
 * Reads the clock setting and names the settings file that goes with a database.
 */
#include "reminders/time_format.h"

#include "reminders/reminder_text.h"
#include "util/ini_file.h"

int ReadTimeFormat(const char* iniPath) {
    INI_FILE ini(iniPath);
    return ini.ReadInt("GENERAL", "TimeFormat", TIME_FORMAT_12) == TIME_FORMAT_24 ? TIME_FORMAT_24
                                                                                  : TIME_FORMAT_12;
}

std::string SettingsBeside(const std::string& databasePath) {
    const size_t slash = databasePath.rfind('/');
    if (slash == std::string::npos) return "Tocsinet.ini";
    // The slash is kept in the directory part: "data/x.db" gives "data/Tocsinet.ini".
    return databasePath.substr(0, slash + 1) + "Tocsinet.ini";
}
