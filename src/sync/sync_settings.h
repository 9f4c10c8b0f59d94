// The [SYNC] settings of Tocsinet.ini: the CalDAV calendar's own URL, the user name, the
// command whose output is the password (Tocsinet never stores a password), and the
// tray's sync period in minutes. An empty Url means sync is not set up.
#pragma once

#include <string>

constexpr int SYNC_MINUTES_DEFAULT = 15;

struct SYNC_SETTINGS {
    std::string Url;
    std::string Username;
    std::string PasswordCommand;
    int SyncMinutes = SYNC_MINUTES_DEFAULT;  // at least 1
};

SYNC_SETTINGS ReadSyncSettings(const std::string& settingsPath);
