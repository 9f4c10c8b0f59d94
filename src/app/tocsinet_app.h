// TocsinetApp: the program as launched. It puts the tray icon in place and ends: it says
// so when the icon is there already, otherwise it makes the view on its home directory
// and hands it to the tray, which runs it in a host process of its own from then on.
#pragma once

#include <QApplication>

#include <cstdint>

class TocsinetApp : public QApplication {
    Q_OBJECT

public:
    // Does all the work, then queues its own quit: Run (exec) returns at once.
    TocsinetApp(int& argc, char** argv);

    // True when the tray already holds the item "Tocsinet".
    bool IsRunning();

private:
    char HomeDir[128] = {};
    int32_t DeskbarItemId = -1;
};
