#include "util/autostart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "util/home_dir.h"
#include "util/product_identity.h"

namespace {

const char* AbsoluteEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : nullptr;
}

std::string ParentOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// mkdir -p with 0700 for each folder made.
int MakeFolders(const std::string& path) {
    for (size_t slash = 1; slash <= path.size(); ++slash) {
        if (slash < path.size() && path[slash] != '/') continue;
        std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return -1;
    }
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? 0 : -1;
}

int WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return -1;
        done += size_t(put);
    }
    return 0;
}

// One Exec argument: quoted when it holds a reserved character, with the quoted form's
// escapes; then the escapes of a string value ("\\" for "\") and "%%" for "%".
std::string ExecArgument(const char* argument) {
    std::string quoted;
    bool reserved = false;
    for (const char* c = argument; *c; ++c) {
        if (std::strchr(" \t\"'\\><~|&;$*?#()`", *c)) reserved = true;
        if (std::strchr("\"`$\\", *c)) quoted += '\\';
        quoted += *c;
    }
    std::string value = reserved ? "\"" + quoted + "\"" : std::string(argument);
    std::string escaped;
    for (char c : value) {
        if (c == '\\') escaped += '\\';
        if (c == '%') escaped += '%';
        escaped += c;
    }
    return escaped;
}

}  // namespace

std::string AutostartEntryPath() {
    std::string config;
    if (const char* xdg = AbsoluteEnvironment("XDG_CONFIG_HOME")) {
        config = xdg;
    } else if (const char* home = AbsoluteEnvironment("HOME")) {
        config = std::string(home) + "/.config";
    } else {
        return {};
    }
    while (config.size() > 1 && config.back() == '/') config.pop_back();
    if (config == "/") config.clear();
    return config + "/autostart/" + PRODUCT_ID + ".desktop";
}

bool IsAutostartOn() {
    std::string path = AutostartEntryPath();
    struct stat info;
    return !path.empty() && lstat(path.c_str(), &info) == 0;
}

std::string AutostartEntryText(const char* executable) {
    // A home named by TOCSINET_HOME goes with the login start, which would not have it.
    std::string exec = ExecArgument(executable);
    char home[HOME_PATH_SIZE];
    if (const char* named = std::getenv("TOCSINET_HOME");
        named && named[0] && FindHomeDir(home, sizeof home) == HOME_FOUND) {
        exec = "env " + ExecArgument(("TOCSINET_HOME=" + std::string(home)).c_str()) + " " + exec;
    }
    return std::string("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=") + PRODUCT_NAME + "\n"
           "Comment=Reminders from the system tray\n"
           "Exec=" + exec + "\n"
           "Icon=" + PRODUCT_ID + "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

int SetAutostart(bool on, const char* executable) {
    std::string path = AutostartEntryPath();
    if (path.empty()) return -1;
    if (!on) return unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : -1;

    if (!executable || executable[0] != '/' || std::strpbrk(executable, "\r\n")) return -1;
    std::string folder = ParentOf(path);
    if (MakeFolders(folder) != 0) return -1;
    std::string temporary = path + ".tmp.XXXXXX";
    int fd = mkostemp(&temporary[0], O_CLOEXEC);  // 0600, a name nobody else holds
    if (fd < 0) return -1;
    bool written = WriteAll(fd, AutostartEntryText(executable)) == 0 && fsync(fd) == 0;
    if (close(fd) != 0) written = false;
    if (written && rename(temporary.c_str(), path.c_str()) == 0) return 0;
    unlink(temporary.c_str());
    return -1;
}
