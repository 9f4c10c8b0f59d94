/*
 * Reads the SYNC section of the settings file, using empty strings and a default interval where
 * keys are missing.
 */
#include "sync/sync_settings.h"

#include <algorithm>

#include "util/ini_file.h"

SYNC_SETTINGS ReadSyncSettings(const std::string& settingsPath) {
    INI_FILE ini(settingsPath.c_str());
    SYNC_SETTINGS settings;
    settings.Url = ini.ReadString("SYNC", "Url", "");
    settings.Username = ini.ReadString("SYNC", "Username", "");
    settings.PasswordCommand = ini.ReadString("SYNC", "PasswordCommand", "");
    int minutes = ini.ReadInt("SYNC", "SyncMinutes", SYNC_MINUTES_DEFAULT);
    // Zero or a negative number gives the default, not one minute; too large a number is lowered
    // to the maximum.
    settings.SyncMinutes = minutes < 1 ? SYNC_MINUTES_DEFAULT : std::min(minutes, SYNC_MINUTES_MAX);
    return settings;
}
