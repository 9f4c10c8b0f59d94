// Where the program keeps its reminders and settings (the home directory) and where its
// own files (the help page) are. A copy run from its build tree keeps everything beside
// the executable; an installed copy (one whose share directory lies beside its bin
// directory) keeps the user's files in $XDG_DATA_HOME/Tocsinet, by default
// ~/.local/share/Tocsinet; TOCSINET_HOME overrides both. Paths may be as long as the
// file system allows (PATH_MAX).
#pragma once

#include <climits>
#include <cstddef>

// Size of every buffer that holds a path below the home directory.
constexpr size_t HOME_PATH_SIZE = PATH_MAX;

// Results of FindHomeDir.
constexpr int HOME_FOUND = 0;
constexpr int HOME_NOT_FOUND = -1;  // neither TOCSINET_HOME, XDG_DATA_HOME nor HOME says where
constexpr int HOME_TOO_LONG = -2;   // the path, with room for the names below it, does not fit

// The running executable's path, symbolic links resolved. 0, or -1 with out empty.
int FindExecutable(char* out, size_t size);

// The directory of the running executable, symbolic links resolved, no trailing slash.
int FindExecutableDir(char* out, size_t size);

// True when the running executable is an installed copy: its share directory
// (bin/../share/tocsinet, with the help page in it) is there.
bool IsInstalledCopy();

// The home directory as an absolute path without trailing slash (not made here):
// TOCSINET_HOME (a relative one taken from the current directory), else for an
// installed copy $XDG_DATA_HOME/Tocsinet (an absolute XDG_DATA_HOME only) or
// $HOME/.local/share/Tocsinet, else the executable's directory. One of the HOME_
// results; out is empty unless HOME_FOUND.
int FindHomeDir(char* out, size_t size);
// FindHomeDir for a copy that is installed or not.
int ChooseHomeDir(bool installed, char* out, size_t size);

// The help page below the program's own files: dataDir + "//help/Tocsinet.html". 0, or
// -1 with out empty when it cannot be found or does not fit.
int FindHelpPage(char* out, size_t size);

// out = dir + "/" + name; 0, or -1 with out empty when it does not fit (never cut short,
// so that no other file is opened in its place).
int HomeFilePath(char* out, size_t size, const char* dir, const char* name);
