// The reminders file of a reminder command (add, list, due): FILE when the command line
// names one, otherwise the user's own "Tocsinet.db" in the home directory that tocsinet
// uses (FindHomeDir: TOCSINET_HOME, else $XDG_DATA_HOME/Tocsinet for an installed copy,
// else the tool's own directory), whose folder and reminders file are made first when
// missing (the settings are left to tocsinet's first start).
#pragma once

#include <cstddef>
#include <string>

#include "tools/command_line.h"

// withFile is the number of positional arguments when FILE (the first) is given. Sets
// *path; false after a message on standard error when the home directory cannot be
// found or made.
bool FindRemindersFile(const CommandLine& line, size_t withFile, std::string* path);
