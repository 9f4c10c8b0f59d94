#include "reminders/home_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "db/database.h"
#include "reminders/reminders_layout.h"
#include "util/home_dir.h"
#include "util/private_files.h"

#include "default_settings.h"  // generated from resources/Tocsinet.ini

const char* const DEFAULT_SETTINGS = kDefaultSettingsText;

namespace {

// Writes text into a new file at path (0600); an existing file or link is left alone.
// 1 when the file was made, 0 when one was there, -1 on failure.
int MakeFileOnce(const char* path, const char* text) {
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST ? 0 : -1;
    bool done = WriteSyncClose(fd, text, std::strlen(text));
    if (!done) unlink(path);  // a half-written settings file would hide the defaults
    return done ? 1 : -1;
}

}  // namespace

int MakeRemindersHome(const char* homeDir) {
    if (!MakePrivateFolders(homeDir)) return -1;
    char path[HOME_PATH_SIZE];
    if (HomeFilePath(path, sizeof path, homeDir, "Tocsinet.db") != 0) return -1;
    struct stat info;
    if (lstat(path, &info) == 0) return 0;
    if (errno != ENOENT) return -1;
    DATABASE database;
    return CreateRemindersDatabase(&database, path, nullptr) == 0 ? 0 : -1;
}

int MakeSettingsFile(const char* path) { return MakeFileOnce(path, DEFAULT_SETTINGS); }

int MakeHomeFiles(const char* homeDir, bool* madeSettings) {
    if (madeSettings) *madeSettings = false;
    if (MakeRemindersHome(homeDir) != 0) return -1;
    char path[HOME_PATH_SIZE];
    if (HomeFilePath(path, sizeof path, homeDir, "Tocsinet.ini") != 0) return -1;
    int made = MakeSettingsFile(path);
    if (made < 0) return -1;
    if (madeSettings) *madeSettings = made == 1;
    return 0;
}
