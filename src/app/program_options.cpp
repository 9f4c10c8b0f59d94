/*
 * Turns the arguments into one action by exact, case-sensitive comparison of the whole command
 * line, touching nothing else, so main can act on the result before any application object exists.
 */
#include "app/program_options.h"

#include <cstring>

const char* const PROGRAM_USAGE =
    "Usage: tocsinet [OPTION]\n"
    "Puts the Tocsinet reminder icon in the system tray; it stays there and reminds you.\n"
    "\n"
    "  --quit            remove the icon, as Exit in its menu does, without asking\n"
    "  --autostart on    start Tocsinet when you log in\n"
    "  --autostart off   do not start Tocsinet when you log in\n"
    "  --help            show this help and exit\n"
    "  --version         show the version and exit\n";

PROGRAM_ACTION ParseProgramOptions(int argc, char** argv) {
    // Also takes argc 0, so argv[1] below is a real argument.
    if (argc <= 1) return ACTION_START;
    const char* option = argv[1];
    // The count must match too: "--quit now" has argc 3 and ends as a usage error.
    if (argc == 2) {
        if (std::strcmp(option, "--help") == 0) return ACTION_HELP;
        if (std::strcmp(option, "--version") == 0) return ACTION_VERSION;
        if (std::strcmp(option, "--quit") == 0) return ACTION_QUIT;
    }
    // "--autostart" alone, or with a word such as "yes", falls through to the usage error.
    if (argc == 3 && std::strcmp(option, "--autostart") == 0) {
        if (std::strcmp(argv[2], "on") == 0) return ACTION_AUTOSTART_ON;
        if (std::strcmp(argv[2], "off") == 0) return ACTION_AUTOSTART_OFF;
    }
    return ACTION_USAGE_ERROR;
}
