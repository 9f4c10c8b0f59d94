// The files of a home directory: the folder itself (0700), an empty reminders file
// "Tocsinet.db" made by the store's own Create, and "Tocsinet.ini" holding the default
// settings (both 0600). Whatever is missing is made; nothing that exists is touched.
#pragma once

// Makes the folder (and missing parents, 0700) and the missing files of homeDir.
// 0, or -1 when a folder or file could not be made. *madeSettings (when given) tells
// whether "Tocsinet.ini" was made now: the first start in this home.
int MakeHomeFiles(const char* homeDir, bool* madeSettings = nullptr);

// Only the folder and the reminders file: what tocsinet-db makes, leaving the settings,
// and with them the first start, to the program.
int MakeRemindersHome(const char* homeDir);

// Makes the settings file at path with the default settings (0600) when none is there;
// an existing file or link is left alone. 1 made, 0 already there, -1 on failure.
int MakeSettingsFile(const char* path);

// The settings a new "Tocsinet.ini" holds.
extern const char* const DEFAULT_SETTINGS;
