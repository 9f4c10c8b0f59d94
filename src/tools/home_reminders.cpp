/*
 * Settles which reminders file a command works on, and makes the home directory only when the
 * command line leaves FILE out.
 */
#include "tools/home_reminders.h"

#include "reminders/home_files.h"
#include "tools/tool_output.h"
#include "util/home_dir.h"

bool FindRemindersFile(const CommandLine& line, size_t withFile, std::string* path) {
    // For ical-import withFile is 2, so a single argument is the calendar and the home file is
    // used.
    if (line.positional.size() == withFile) {
        *path = line.positional[0];
        return true;
    }
    char home[HOME_PATH_SIZE];
    char file[HOME_PATH_SIZE];
    if (FindHomeDir(home, sizeof home) != HOME_FOUND ||
        HomeFilePath(file, sizeof file, home, "Tocsinet.db") != 0) {
        ToolError("the home directory cannot be found (set TOCSINET_HOME or HOME), give FILE");
        return false;
    }
    if (MakeRemindersHome(home) != 0) {
        ToolError(std::string("the home directory ") + home + " cannot be made");
        return false;
    }
    *path = file;
    return true;
}
