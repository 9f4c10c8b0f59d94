/*
 * Turns posted messages into handler calls made one at a time on the GUI thread. PostMessage wraps
 * a message in a Qt event, and event() unwraps it, then either dispatches it or appends it to the
 * held queue. Releasing the last hold starts a chain of events that empties that queue one message
 * per event. The list of open windows and the current window are shared by all windows and have no
 * lock, so they belong to the GUI thread.
 */
#include "platform/window.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// A posted message on its way to its window.
class MessageEvent : public QEvent {
public:
    explicit MessageEvent(const Message& message) : QEvent(Type()), message(message) {}

    // The number is registered on first use. Initialisation of a local static is thread-safe,
    // which matters because any thread may post the first message.
    static QEvent::Type Type() {
        static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    Message message;
};

// Asks a window to deliver the oldest of the messages it held.
class DeliverHeldEvent : public QEvent {
public:
    DeliverHeldEvent() : QEvent(Type()) {}

    static QEvent::Type Type() {
        static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
};

// Open windows in creation order (GUI thread only).
std::vector<Window*>& OpenWindows() {
    static std::vector<Window*> windows;
    return windows;
}

// QPointer turns null if the window is destroyed during its own handler, so Current() does not
// return a dangling pointer.
QPointer<Window>& CurrentWindow() {
    static QPointer<Window> current;
    return current;
}

}  // namespace

Window::Window(const QRect& frame, const QString& title) : QWidget(nullptr, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setGeometry(frame);
    OpenWindows().push_back(this);
}

Window::~Window() { Unregister(); }

void Window::PostMessage(const Message& message) {
    // Qt takes ownership of the posted event, so it must come from new.
    QCoreApplication::postEvent(this, new MessageEvent(message));
}

void Window::MessageReceived(Message&) {}

void Window::Quit() { close(); }

void Window::PostOnClick(QAbstractButton* button, const Message& message) {
    connect(button, &QAbstractButton::clicked, this, [this, message] { PostMessage(message); });
}

Window* Window::FindByTitle(const QString& title) {
    for (Window* window : OpenWindows()) {
        if (window->windowTitle() == title) return window;
    }
    return nullptr;
}

Window* Window::Current() { return CurrentWindow(); }

void Window::HoldMessages() { ++holdCount_; }

void Window::ReleaseMessages() {
    // An unmatched release leaves the count at 0. With two holds, the first release only lowers 2
    // to 1; the second reaches 0 and posts.
    if (holdCount_ == 0 || --holdCount_ > 0 || held_.empty()) return;
    QCoreApplication::postEvent(this, new DeliverHeldEvent);
}

bool Window::event(QEvent* event) {
    if (event->type() == MessageEvent::Type()) {
        // Behind held messages a new one waits its turn, so the order stays.
        Message& message = static_cast<MessageEvent*>(event)->message;
        if (holdCount_ > 0 || !held_.empty())
            held_.push_back(message);
        else
            Dispatch(message);
        return true;
    }
    if (event->type() == DeliverHeldEvent::Type()) {
        // One at a time, each from the event loop, as if it had just arrived.
        if (holdCount_ == 0 && !held_.empty()) {
            Message message = held_.front();
            held_.pop_front();
            // Posted before Dispatch, so the rest still arrive if the handler runs an event loop
            // of its own. If the handler takes a hold, this event does nothing and the release
            // posts another.
            if (!held_.empty()) QCoreApplication::postEvent(this, new DeliverHeldEvent);
            Dispatch(message);
        }
        return true;
    }
    return QWidget::event(event);
}

void Window::Dispatch(Message& message) {
    // Handlers nest, so the outer window is put back afterwards, or null if it has gone.
    QPointer<Window> outer = CurrentWindow();
    CurrentWindow() = this;
    if (message.what == B_QUIT_REQUESTED)
        close();
    else
        MessageReceived(message);
    CurrentWindow() = outer;
}

CurrentWindowHold::CurrentWindowHold() : window_(Window::Current()) {
    if (window_) window_->HoldMessages();
}

// The pointer is null when no handler was running or the window died during the wait; then there
// is nothing to release.
CurrentWindowHold::~CurrentWindowHold() {
    if (window_) window_->ReleaseMessages();
}

void Window::keyPressEvent(QKeyEvent* event) {
    if (!PressFocusedButton(event)) QWidget::keyPressEvent(event);
}

bool Window::PressFocusedButton(const QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    if (!button || !button->isEnabled()) return false;
    button->click();
    return true;
}

void Window::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // A refused close leaves the window listed. An accepted one removes it at once, because
    // deletion follows later and FindByTitle must not find it meanwhile.
    if (event->isAccepted()) Unregister();
}

// Removing an absent window changes nothing, so closeEvent and the destructor may both call this.
void Window::Unregister() {
    std::vector<Window*>& windows = OpenWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

}  // namespace platform
