#include "util/home_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef TOCSINET_DATA_FROM_BIN
#define TOCSINET_DATA_FROM_BIN "../share/tocsinet"
#endif

namespace {

constexpr char kHomeName[] = "Tocsinet";
constexpr char kHelpPage[] = "/help/Tocsinet.html";
// Room kept below the home directory for the longest name made there, a temporary of
// compacting or of a settings write ("Tocsinet.ini.tmp.XXXXXX") with its slash.
constexpr size_t kRoomForNames = 32;

// out = the formatted text; -1 with out empty when it does not fit.
template <typename... Args>
int Format(char* out, size_t size, const char* format, Args... args) {
    if (size == 0) return -1;
    int length = std::snprintf(out, size, format, args...);
    if (length < 0 || size_t(length) >= size) {
        out[0] = '\0';
        return -1;
    }
    return 0;
}

// Drops trailing slashes, keeping "/" itself.
void TrimSlashes(char* path) {
    size_t length = std::strlen(path);
    while (length > 1 && path[length - 1] == '/') path[--length] = '\0';
}

const char* Environment(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] ? value : nullptr;
}

// The installed share directory, when the executable has one beside its bin directory.
int InstalledDataDir(char* out, size_t size) {
    char exeDir[HOME_PATH_SIZE];
    char page[HOME_PATH_SIZE];
    if (FindExecutableDir(exeDir, sizeof exeDir) != 0 ||
        Format(out, size, "%s/%s", exeDir, TOCSINET_DATA_FROM_BIN) != 0 ||
        Format(page, sizeof page, "%s%s", out, kHelpPage) != 0) {
        if (size) out[0] = '\0';
        return -1;
    }
    struct stat info;
    if (stat(page, &info) != 0 || !S_ISREG(info.st_mode)) {
        out[0] = '\0';
        return -1;
    }
    return 0;
}

// The program's own files: the installed share directory (bin/../share/tocsinet) for an
// installed copy, otherwise the executable's directory. 0, or -1 with out empty.
int FindProgramDataDir(char* out, size_t size) {
    if (InstalledDataDir(out, size) == 0) return 0;
    return FindExecutableDir(out, size);
}

}  // namespace

int FindExecutable(char* out, size_t size) {
    if (size == 0) return -1;
    out[0] = '\0';
    char exe[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", exe, sizeof exe);
    if (length <= 0 || size_t(length) >= sizeof exe) return -1;
    exe[length] = '\0';
    return Format(out, size, "%s", exe);
}

int FindExecutableDir(char* out, size_t size) {
    char exe[PATH_MAX];
    if (FindExecutable(exe, sizeof exe) != 0) {
        if (size) out[0] = '\0';
        return -1;
    }
    char* slash = std::strrchr(exe, '/');
    if (slash) slash[slash == exe ? 1 : 0] = '\0';
    return Format(out, size, "%s", exe);
}

bool IsInstalledCopy() {
    char dir[HOME_PATH_SIZE];
    return InstalledDataDir(dir, sizeof dir) == 0;
}

int FindHomeDir(char* out, size_t size) { return ChooseHomeDir(IsInstalledCopy(), out, size); }

int ChooseHomeDir(bool installed, char* out, size_t size) {
    if (size == 0) return HOME_TOO_LONG;
    out[0] = '\0';
    int made;
    if (const char* home = Environment("TOCSINET_HOME")) {
        if (home[0] == '/') {
            made = Format(out, size, "%s", home);
        } else {
            char here[PATH_MAX];
            if (!getcwd(here, sizeof here)) return HOME_NOT_FOUND;
            made = Format(out, size, "%s/%s", here, home);
        }
    } else if (!installed) {
        made = FindExecutableDir(out, size);
        if (made != 0) return HOME_NOT_FOUND;
    } else if (const char* data = Environment("XDG_DATA_HOME"); data && data[0] == '/') {
        made = Format(out, size, "%s", data);
        TrimSlashes(out);
        if (made == 0 && std::strcmp(out, "/") == 0) out[0] = '\0';
        if (made == 0) made = Format(out, size, "%s/%s", std::string(out).c_str(), kHomeName);
    } else if (const char* user = Environment("HOME"); user && user[0] == '/') {
        made = Format(out, size, "%s/.local/share/%s", user, kHomeName);
    } else {
        return HOME_NOT_FOUND;
    }
    if (made != 0) return HOME_TOO_LONG;
    TrimSlashes(out);
    if (std::strlen(out) + kRoomForNames >= size) {
        out[0] = '\0';
        return HOME_TOO_LONG;
    }
    return HOME_FOUND;
}

int FindHelpPage(char* out, size_t size) {
    char dir[HOME_PATH_SIZE];
    if (FindProgramDataDir(dir, sizeof dir) != 0) {
        if (size) out[0] = '\0';
        return -1;
    }
    // The double slash is the page's traditional form, dir + "/" + "/help/...".
    return Format(out, size, "%s/%s", dir, kHelpPage);
}

int HomeFilePath(char* out, size_t size, const char* dir, const char* name) {
    return Format(out, size, "%s/%s", dir, name);
}
