// The [SYNC] settings of Tocsinet.ini: the CalDAV calendar's own URL, the user name, the
// command whose output is the password (Tocsinet never stores a password), and the
// tray's sync period in minutes. An empty Url means sync is not set up.
#pragma once

#include <string>

constexpr int SYNC_MINUTES_DEFAULT = 15;
constexpr int SYNC_MINUTES_MAX = 7 * 24 * 60;  // a longer period is taken as a week

struct SYNC_SETTINGS {
    std::string Url;
    std::string Username;
    std::string PasswordCommand;
    int SyncMinutes = SYNC_MINUTES_DEFAULT;  // 1 to SYNC_MINUTES_MAX; below 1 the default
};

SYNC_SETTINGS ReadSyncSettings(const std::string& settingsPath);
