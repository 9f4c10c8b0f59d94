// TocsinetApp: the program as launched. It puts the tray icon in place and ends: it says
// so when the icon is there already, otherwise it makes whatever is missing of its home
// directory (the folder, an empty reminders file, the default settings), makes the view
// on that directory and hands it to the tray, which runs it in a host process of its
// own from then on. The first start of an installed copy in a new home also turns on
// starting at login (the autostart entry) and says so once.
#pragma once

#include <QApplication>

#include <cstdint>

#include "util/home_dir.h"

class TocsinetApp : public QApplication {
    Q_OBJECT

public:
    // Does all the work, then queues its own quit: Run (exec) returns at once.
    // homeDir is the home directory (FindHomeDir), empty when it could not be found.
    TocsinetApp(int& argc, char** argv, const char* homeDir);

    // True when the tray already holds the item "Tocsinet" of this home directory.
    bool IsRunning();

private:
    // On the first start of an installed copy: turns autostart on and says so.
    void StartAtLogin();

    char HomeDir[HOME_PATH_SIZE] = {};
    int32_t DeskbarItemId = -1;
};
