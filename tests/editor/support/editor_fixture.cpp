/*
 * Deals with windows that appear while a test is blocked in a modal loop, using timers that keep
 * firing inside that loop. One helper waits for a single window, acts on it once and gives up
 * after a time limit; the other answers alerts for as long as it lives. Both look through the
 * visible top-level widgets on each tick.
 */
#include "editor/support/editor_fixture.h"

#include "util/b_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace editor_test {

namespace {

// Ends whatever modal loop a failing test left waiting: dialogs as a cancel, alerts.
void CloseModalWindows() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible()) continue;
        if (auto* dialog = qobject_cast<BDialog*>(widget)) dialog->EndDialog(DIALOG_CANCEL);
        if (qobject_cast<QMessageBox*>(widget)) widget->close();
    }
}

// Polls find every 10 ms until it yields a widget, then runs act once on it.
void WhenFound(std::function<QWidget*()> find, std::function<void(QWidget*)> act, int timeoutMs,
               std::function<void()> onTimeout) {
    // Owned by the application because the caller returns before the timer fires; the clock is
    // shared because the lambda keeps a copy.
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        if (QWidget* widget = find()) {
            // Stopped before act runs: act may open another modal loop, where a live timer would
            // call it a second time.
            timer->stop();
            timer->deleteLater();
            act(widget);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            onTimeout();
        }
    });
    timer->start(10);
}

}  // namespace

void WhenWindowUp(const QString& title, std::function<void(QWidget*)> act, int timeoutMs) {
    WhenFound(
        [title]() -> QWidget* {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->isVisible() && widget->windowTitle() == title) return widget;
            return nullptr;
        },
        std::move(act), timeoutMs,
        [title] {
            ADD_FAILURE() << "no window \"" << title.toStdString() << "\" came up";
            CloseModalWindows();
        });
}

AlertAnswerer::AlertAnswerer(std::function<void(const QString&)> onAnswered)
    : onAnswered_(std::move(onAnswered)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible() || box->buttons().isEmpty()) continue;
            // Text and default label are read before the click, which may end the box. A box
            // without a default adds an empty label, keeping both lists in step.
            const QString text = box->text();
            texts << text;
            QPushButton* fallback = box->defaultButton();
            defaults << (fallback ? fallback->text() : QString());
            QAbstractButton* pressed = pressDefault && fallback ? fallback : box->buttons().first();
            pressed->click();
            if (onAnswered_) onAnswered_(text);
            // One alert per tick, since the click may have made the widget list out of date.
            return;
        }
    });
    timer_.start(10);
}

}  // namespace editor_test
