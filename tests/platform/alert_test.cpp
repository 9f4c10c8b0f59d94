/*
 * Shows real alerts and answers them from inside their own event loop. RunAlert queues a callback
 * and then calls platform::Alert, which blocks; the callback finds the open box, copies what it
 * shows into a Seen and lets the test's act close it, after which Alert returns the position of
 * the pressed button. AskingWindow does the same from within a message handler, to show that later
 * messages wait. The last test measures where the box opens next to an active window.
 */
#include "platform/alert.h"

#include "platform/support/gui_application.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

namespace {

// What the alert showed, seen while it was up.
struct Seen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
    bool modal = false;
};

// Runs Alert, and once it is up records it and lets act press a button.
int RunAlert(const QString& text, const QStringList& buttons, Seen* seen,
             const std::function<void(QMessageBox*)>& act, const QString& title = QString()) {
    // Must be queued before Alert is called, since Alert doesn't return until the box is closed;
    // the zero timer fires once the alert's event loop runs. The callback holds seen as a plain
    // pointer, so the caller's struct has to outlive the call.
    QTimer::singleShot(0, [=] {
        // The cast gives null both when no modal widget is up and when it isn't a QMessageBox, so
        // either one is reported as a failure.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no alert is up";
            return;
        }
        // Recorded before act, which closes the box.
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->modal = box->isModal();
        for (QAbstractButton* b : box->buttons()) seen->buttons << b->text();
        if (box->defaultButton()) seen->defaultButton = box->defaultButton()->text();
        act(box);
    });
    return platform::Alert(text, buttons, title);
}

class AlertTest : public test_support::GuiTest {};

TEST_F(AlertTest, ShowsAnInformationAlertAndReturnsThePressedButton) {
    for (int pressed = 0; pressed < 2; ++pressed) {
        Seen seen;
        int result = RunAlert(
            "Are you sure you want to exit?", {"Yes", "No"}, &seen,
            [pressed](QMessageBox* box) {
                // The button is found by its text, so the result shows that Alert returns the
                // position in the list it was given: "No" gives 1.
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == (pressed ? "No" : "Yes")) b->click();
            },
            "Tocsinet");
        EXPECT_EQ(result, pressed);
        EXPECT_EQ(seen.title, "Tocsinet");
        EXPECT_EQ(seen.text, "Are you sure you want to exit?");
        EXPECT_EQ(seen.icon, QMessageBox::Information);
        EXPECT_TRUE(seen.modal);
        EXPECT_EQ(seen.buttons.size(), 2);
        EXPECT_TRUE(seen.buttons.contains("Yes") && seen.buttons.contains("No"));
        EXPECT_EQ(seen.defaultButton, "No");
    }
}

TEST_F(AlertTest, EscapePressesTheDefaultButton) {
    const struct {
        QStringList buttons;
        int pressed;
    } cases[] = {{{"Ok"}, 0}, {{"Yes", "No"}, 1}};
    for (const auto& c : cases) {
        Seen seen;
        int result = RunAlert("Delete 1 reminder?", c.buttons, &seen, [](QMessageBox* box) {
            // The key goes to the box itself, not to a button, so focus plays no part. sendEvent
            // delivers it before returning and doesn't take ownership, which lets the event live
            // on the stack.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &escape);
        });
        EXPECT_EQ(result, c.pressed) << c.buttons.join(",").toStdString();
        EXPECT_EQ(seen.title, "") << "no title asked for, none set";
    }
}

TEST_F(AlertTest, ReturnPressesTheFocusedButton) {
    for (int focused : {0, 1}) {
        Seen seen;
        auto press = [focused](QMessageBox* box) {
            // Focus is put on each button in turn because Return must follow it: with focus on
            // "Yes" the answer is 0, although "No" is the default.
            box->buttons().at(focused)->setFocus();
            QTest::keyClick(box->buttons().at(focused), Qt::Key_Return);
        };
        int result = RunAlert("Delete 3 reminders?", {"Yes", "No"}, &seen, press);
        EXPECT_EQ(result, focused) << "focus on " << focused;
    }
}

TEST_F(AlertTest, EndedWithoutAButtonIsNoAnswer) {
    // As when the program quits while the question is up: not taken as "Yes".
    Seen seen;
    // done(0) closes the box without a click. A result of 0 would mean "Yes", the first button, so
    // -1 is what keeps the two apart.
    int result = RunAlert("Are you sure you want to exit?", {"Yes", "No"}, &seen,
                          [](QMessageBox* box) { box->done(0); });
    EXPECT_EQ(result, -1);
}

// A window that answers its first message with an alert, as the editor does.
class AskingWindow : public platform::Window {
public:
    AskingWindow() : Window(QRect(0, 0, 100, 100), "asking") {}
    void MessageReceived(platform::Message& message) override {
        log.push_back(message.what);
        // Only message 1 asks; without this return, message 2 would open another alert.
        if (message.what != 1) return;
        Seen seen;
        RunAlert("Question", {"Ok"}, &seen, [this](QMessageBox* box) {
            // Message 2 is posted and the event loop run while the alert is still up, so a window
            // that did handle messages then would log 2 before the 0 below.
            PostMessage(platform::Message(2));
            test_support::ProcessPending();
            box->buttons().first()->click();
        });
        log.push_back(0);  // the alert returned
    }
    std::vector<uint32_t> log;
};

TEST_F(AlertTest, TheAskingWindowHandlesNoMessageWhileTheAlertIsUp) {
    auto* window = new AskingWindow;
    window->PostMessage(platform::Message(1));
    ASSERT_TRUE(test_support::WaitUntil([&] { return window->log.size() == 3; }));
    // Message 1 arrives, the alert returns (0), and only then is message 2 handled. Delivery
    // during the alert would give 1, 2, 0.
    EXPECT_EQ(window->log, (std::vector<uint32_t>{1, 0, 2}));
    window->Quit();
}

}  // namespace

namespace {

// An alert asked from a window comes up beside it, covering none of it, wherever that
// window stands on the screen.
TEST_F(AlertTest, OpensBesideTheWindowItWasAskedFrom) {
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    // The windows are 300 wide, so these leave the free space on the right, on the left, and split
    // between both sides.
    const QPoint corners[] = {room.topLeft() + QPoint(20, 20),
                              QPoint(room.right() - 320, room.top() + 20),
                              QPoint(room.center().x() - 150, room.top() + 20)};
    for (const QPoint& corner : corners) {
        QWidget window;
        window.setGeometry(QRect(corner, QSize(300, 200)));
        window.show();
        window.activateWindow();
        // Alert is given no window, so the one it should open beside has to be active before the
        // call.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QRect shown;
        Seen seen;
        RunAlert("You must enter a valid date!", {"Ok"}, &seen, [&](QMessageBox* box) {
            // Read while the box is still up. The frame geometry includes the title bar and
            // borders, so the check below also rules out overlapping decorations.
            shown = box->frameGeometry();
            box->buttons().first()->click();
        });
        EXPECT_FALSE(shown.intersects(window.frameGeometry())) << corner.x() << "," << corner.y();
        EXPECT_TRUE(room.contains(shown)) << corner.x() << "," << corner.y();
    }
}

}  // namespace
