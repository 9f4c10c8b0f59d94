// ReminderWindow: the alert of one due reminder. A small window with a slim title bar
// in the middle of the screen, stacked like any other window, shows the application
// icon and, in a box of the user's background colour, the reminder's message and its
// date line; it plays the user's sound file once on a thread of its own, or beeps when
// none is set. It has no buttons: the close box closes it, and it then destroys itself.
// The caller keeps no reference to it.
#pragma once

#include "platform/window.h"

class ReminderWindow : public platform::Window {
    Q_OBJECT

public:
    // Reads "BackgroundColor" and "SoundFile" from the settings file, builds, shows and
    // sounds the window, then returns. The texts are copied.
    ReminderWindow(const char* title, const char* message, const char* dateLine,
                   const char* iniPath);
};
