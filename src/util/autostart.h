// The program's XDG autostart entry, which has the desktop session start it at login:
// "$XDG_CONFIG_HOME/autostart/<PRODUCT_ID>.desktop" (an absolute XDG_CONFIG_HOME only,
// else "$HOME/.config/autostart/..."). Written whole through a temporary file beside it
// and a rename (0600; folders made 0700), so a failed write leaves what was there.
#pragma once

#include <cstddef>
#include <string>

// The entry's path, or empty when neither XDG_CONFIG_HOME nor HOME says where it goes.
std::string AutostartEntryPath();

// True when the entry is there (a file or a link: the session reads either).
bool IsAutostartOn();

// Writes the entry, which starts executable (an absolute path), or removes it. 0, or -1
// when it could not be written or removed (or executable holds a line break). Removing
// an entry that is not there succeeds.
int SetAutostart(bool on, const char* executable);

// The text of the entry for executable: a desktop entry of type Application whose Exec
// line holds the path quoted as the desktop entry format asks, run through
// "env TOCSINET_HOME=<home>" when TOCSINET_HOME names the home directory now.
std::string AutostartEntryText(const char* executable);
