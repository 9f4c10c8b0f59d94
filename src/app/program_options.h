// The command line of tocsinet: what it is asked to do, read before anything else so that
// --help, --version and a usage error never touch a running copy or need a display.
#pragma once

enum PROGRAM_ACTION {
    ACTION_START,          // no option: put the icon in the tray
    ACTION_HELP,           // --help: the usage on standard output
    ACTION_VERSION,        // --version
    ACTION_QUIT,           // --quit: remove the icon
    ACTION_AUTOSTART_ON,   // --autostart on
    ACTION_AUTOSTART_OFF,  // --autostart off
    ACTION_USAGE_ERROR,    // anything else
};

// The tray host's own command line ("--deskbar NAME", platform::IsDeskbarHostCommand) is
// taken before this.
PROGRAM_ACTION ParseProgramOptions(int argc, char** argv);

// "Usage: tocsinet [OPTION]" and the options, one a line.
extern const char* const PROGRAM_USAGE;
