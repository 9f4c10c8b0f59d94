// Window: a top-level window that works through messages. PostMessage queues a Message
// from any thread; the window receives it later on the GUI thread, one at a time, in
// MessageReceived. B_QUIT_REQUESTED closes the window. Every window destroys itself
// (and its child widgets) when it closes, so callers create windows with new and never
// delete them. Open windows can be found again by their exact title. Buttons are wired
// with PostOnClick to post a fixed Message to their window.
#pragma once

#include "platform/message.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <deque>

class QAbstractButton;

namespace platform {

class Window : public QWidget {
    Q_OBJECT

public:
    // A hidden window whose client area is frame (screen coordinates, inclusive edges).
    Window(const QRect& frame, const QString& title);
    ~Window() override;

    // Queues message for this window; safe from any thread.
    void PostMessage(const Message& message);
    // Called for every posted message except B_QUIT_REQUESTED. The default ignores it.
    virtual void MessageReceived(Message& message);
    // Closes the window, which then destroys itself.
    void Quit();

    // Makes button post message to this window each time it is clicked.
    void PostOnClick(QAbstractButton* button, const Message& message);

    // The first open window, in creation order, whose title equals title exactly
    // (case-sensitive), or null.
    static Window* FindByTitle(const QString& title);
    // The window whose message is being handled right now (the innermost one when
    // handlers nest), or null outside any handler.
    static Window* Current();

    // While held, posted messages wait and are delivered in order on release; a window
    // blocked by a modal dialog or alert takes no messages. Holds nest.
    void HoldMessages();
    void ReleaseMessages();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Return and Enter press the button that has the focus.
    void keyPressEvent(QKeyEvent* event) override;
    // Presses the focused, enabled push button when event is Return or Enter; true if it did.
    bool PressFocusedButton(const QKeyEvent* event);

private:
    void Dispatch(Message& message);
    void Unregister();

    std::deque<Message> held_;
    int holdCount_ = 0;
};

// Holds the messages of the window whose handler is running (if any) for its own
// lifetime: what a handler that waits for the user (an alert, a popup menu, a modal
// dialog) puts on the stack, so that the window handles no other message meanwhile.
class CurrentWindowHold {
public:
    CurrentWindowHold();
    ~CurrentWindowHold();
    CurrentWindowHold(const CurrentWindowHold&) = delete;
    CurrentWindowHold& operator=(const CurrentWindowHold&) = delete;

    Window* Target() const { return window_; }

private:
    QPointer<Window> window_;
};

}  // namespace platform
