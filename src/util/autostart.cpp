/*
 * Switches the start at login on and off through one desktop entry in the user's configuration
 * folder. The entry's presence is the whole state: IsAutostartOn looks for it, and SetAutostart
 * writes or removes it at the path AutostartEntryPath gives.
 */
#include "util/autostart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "util/home_dir.h"
#include "util/private_files.h"
#include "util/product_identity.h"

namespace {

const char* AbsoluteEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // A relative path counts as unset, so the caller falls back from XDG_CONFIG_HOME to HOME.
    return value && value[0] == '/' ? value : nullptr;
}

std::string ParentOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// One Exec argument: quoted when it holds a reserved character, with the quoted form's
// escapes; then the escapes of a string value ("\\" for "\") and "%%" for "%".
std::string ExecArgument(const char* argument) {
    // Two rounds of escaping: /a$b becomes "/a\$b" with its quotes, and then "/a\\$b" in the file.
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
    // A bare "/" is emptied so that the result starts with /autostart and not with two slashes.
    if (config == "/") config.clear();
    return config + "/autostart/" + PRODUCT_ID + ".desktop";
}

bool IsAutostartOn() {
    std::string path = AutostartEntryPath();
    struct stat info;
    // lstat does not follow links, so an entry that is a dangling link still counts as on, and
    // unlink would remove that same link.
    return !path.empty() && lstat(path.c_str(), &info) == 0;
}

std::string AutostartEntryText(const char* executable) {
    // A home named by TOCSINET_HOME goes with the login start, which would not have it.
    std::string exec = ExecArgument(executable);
    char home[HOME_PATH_SIZE];
    // An empty TOCSINET_HOME counts as unset.
    if (const char* named = std::getenv("TOCSINET_HOME");
        named && named[0] && FindHomeDir(home, sizeof home) == HOME_FOUND) {
        exec = "env " + ExecArgument(("TOCSINET_HOME=" + std::string(home)).c_str()) + " " + exec;
    }
    return std::string(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=") +
           PRODUCT_NAME +
           "\n"
           "Comment=Reminders from the system tray\n"
           "Exec=" +
           exec +
           "\n"
           "Icon=" +
           PRODUCT_ID +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

int SetAutostart(bool on, const char* executable) {
    std::string path = AutostartEntryPath();
    if (path.empty()) return -1;
    // An entry that is already gone counts as switched off. executable is not looked at here, so
    // it may be null.
    if (!on) return unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : -1;

    // The path must be absolute because the login start has its own working directory. A line
    // break would end the Exec line early and turn the rest into another line of the entry.
    if (!executable || executable[0] != '/' || std::strpbrk(executable, "\r\n")) return -1;
    std::string folder = ParentOf(path);
    if (!MakePrivateFolders(folder) || !WritePrivateFile(path, AutostartEntryText(executable)))
        return -1;
    return 0;
}
