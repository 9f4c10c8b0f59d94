#include "sync/sync_settings.h"

#include "util/ini_file.h"

SYNC_SETTINGS ReadSyncSettings(const std::string& settingsPath) {
    INI_FILE ini(settingsPath.c_str());
    SYNC_SETTINGS settings;
    settings.Url = ini.ReadString("SYNC", "Url", "");
    settings.Username = ini.ReadString("SYNC", "Username", "");
    settings.PasswordCommand = ini.ReadString("SYNC", "PasswordCommand", "");
    int minutes = ini.ReadInt("SYNC", "SyncMinutes", SYNC_MINUTES_DEFAULT);
    settings.SyncMinutes = minutes >= 1 ? minutes : SYNC_MINUTES_DEFAULT;
    return settings;
}
