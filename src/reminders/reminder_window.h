// ReminderWindow: the alert of one reminder. A small window that stays above other
// windows until the user deals with it shows the application icon and, in a box of the
// user's background colour, the reminder's message (wrapped over as many lines as it
// needs; the window grows downward), its date line and, for a late alert, "missed" or
// "snoozed". Below the box sit Snooze (the plain press snoozes for "SnoozeMinutes", its
// arrow and a right-click offer 5, 10, 15, 30 minutes, 1 hour and "Tomorrow") and
// Dismiss. Escape, Return and the close box dismiss it; S snoozes. It plays the user's
// sound file once (or beeps), and dismissing or snoozing stops that sound. Several open
// alerts are cascaded, each new one down and right of the last open one. It destroys
// itself when it closes; the caller keeps no reference to it.
#pragma once

#include <QPointer>

#include <functional>
#include <memory>

#include "platform/window.h"

class QMenu;

namespace platform {
class SoundStopper;
}

// How an alert comes: on time, caught up after it was missed, or back from a snooze.
enum ALERT_KIND { ALERT_ON_TIME = 0, ALERT_MISSED = 1, ALERT_SNOOZED = 2 };
// What a late alert says: "missed", "snoozed"; null on time.
const char* AlertLateText(ALERT_KIND kind);

// Called when the user snoozes an alert: a number of minutes, or SNOOZE_TOMORROW.
using SnoozeHandler = std::function<void(int choice)>;

class ReminderWindow : public platform::Window {
    Q_OBJECT

public:
    // Reads "BackgroundColor", "SoundFile" and "SnoozeMinutes" from the settings file,
    // builds and shows the window, then returns. The texts are copied. onSnooze is told
    // the user's snooze choice. sound, when given, is the alert's sound, already playing
    // (shared with a desktop notification of the same alert); otherwise the window starts
    // its own.
    ReminderWindow(const char* title, const char* message, const char* dateLine,
                   const char* iniPath, ALERT_KIND kind, SnoozeHandler onSnooze,
                   std::shared_ptr<platform::SoundStopper> sound = nullptr);
    ~ReminderWindow() override;

    // Closes the window and stops its sound.
    void Dismiss();
    // Hands choice to the snooze handler, then closes the window and stops its sound.
    void Snooze(int choice);

    // The snooze choices of the Snooze arrow and the right-click menu.
    QMenu* SnoozeMenu() const { return Menu; }
    int PlainSnoozeMinutes() const { return SnoozeMinutes; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The top-left corner of a new alert's client area of size: down and right of the
    // last open alert, or centred on the screen when there is none or the cascade would
    // leave the screen.
    static QPoint CascadePosition(const QSize& size);

    std::shared_ptr<platform::SoundStopper> Sound;
    SnoozeHandler OnSnooze;
    int SnoozeMinutes;
    QMenu* Menu = nullptr;
};
