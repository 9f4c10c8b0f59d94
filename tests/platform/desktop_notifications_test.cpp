/*
 * Checks the notification client against a test bus that stands in for the desktop's server. A
 * test brings up the bus first, then sends a sample through the shared DesktopNotifications
 * instance, whose answer arrives later in a callback with the id. That id links the later signals,
 * an invoked action or a close, to the notification. Everything is asynchronous, so each step
 * waits on the event loop before it checks.
 */
#include "platform/desktop_notifications.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform/support/gui_application.h"
#include "platform/support/notification_bus.h"

namespace {

using test_support::NotificationBus;
using test_support::WaitUntil;

// The actions alternate key and label: "snooze" is what comes back in the signal, "Snooze" is what
// the user reads.
platform::Notification Sample() {
    platform::Notification n;
    n.appName = "Tocsinet";
    n.summary = "Stand-up";
    n.body = "Tue Mar 7, 2000 9:30 AM";
    n.appIcon = "example.quillfen.Tocsinet";
    n.image = QImage(32, 32, QImage::Format_ARGB32);
    n.image.fill(Qt::red);
    n.actions = QStringList{"snooze", "Snooze", "dismiss", "Dismiss"};
    n.keep = true;
    return n;
}

TEST(DesktopNotificationsTest, SendsTheNotificationAndPassesOnTheUsersPart) {
    test_support::GuiApplication();
    NotificationBus bus;
    ASSERT_TRUE(bus.Ready());
    platform::DesktopNotifications& server = platform::DesktopNotifications::Instance();
    uint id = 0;
    bool answered = false;
    server.Notify(Sample(), [&](uint given) { id = given, answered = true; });
    ASSERT_TRUE(WaitUntil([&] { return answered; }, 10000));
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(WaitUntil([&] { return bus.Notifications().size() == 1; }, 10000));
    // The bus records a notification as a flat list of strings, with the actions joined by bars
    // and the image reduced to its size.
    EXPECT_EQ(bus.Notifications().front(),
              QStringList({QString::number(id), "Tocsinet", "example.quillfen.Tocsinet", "Stand-up",
                           "Tue Mar 7, 2000 9:30 AM", "snooze|Snooze|dismiss|Dismiss", "2",
                           "resident", "0", "32x32"}));

    QSignalSpy actions(&server, &platform::DesktopNotifications::ActionInvoked);
    QSignalSpy closed(&server, &platform::DesktopNotifications::Closed);
    bus.Invoke(QString::number(id), "snooze");
    ASSERT_TRUE(WaitUntil([&] { return actions.size() == 1; }, 10000));
    EXPECT_EQ(actions.front(), QVariantList({id, QString("snooze")}));
    bus.Dismiss(QString::number(id));
    ASSERT_TRUE(WaitUntil([&] { return closed.size() == 1; }, 10000));
    // The second value is the reason that came with the close: 2 after the user's dismissal, 1 in
    // the next test.
    EXPECT_EQ(closed.front(), QVariantList({id, 2u}));
    // The request must reach the server even though the user has already dismissed this id.
    server.Close(id);
    ASSERT_TRUE(WaitUntil([&] { return bus.Closed() == QStringList{QString::number(id)}; }, 10000));
}

// A server that shows nothing (do not disturb) closes the notification before it answers;
// the close still comes, after the answer that gave its id.
TEST(DesktopNotificationsTest, ACloseSentBeforeTheAnswerComesAfterIt) {
    test_support::GuiApplication();
    NotificationBus bus;
    ASSERT_TRUE(bus.Ready());
    ASSERT_TRUE(bus.CloseAtOnce());
    platform::DesktopNotifications& server = platform::DesktopNotifications::Instance();
    QSignalSpy closed(&server, &platform::DesktopNotifications::Closed);
    uint id = 0;
    // Starts at -1 so that the 0 expected below proves the callback ran and saw no close yet.
    qsizetype closedAtTheAnswer = -1;
    server.Notify(Sample(), [&](uint given) { id = given, closedAtTheAnswer = closed.size(); });
    ASSERT_TRUE(WaitUntil([&] { return closed.size() == 1; }, 10000));
    EXPECT_EQ(closedAtTheAnswer, 0);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(closed.front(), QVariantList({id, 1u}));
}

TEST(DesktopNotificationsTest, WithoutAServerTheAnswerIsZero) {
    test_support::GuiApplication();
    NotificationBus bus(false);
    ASSERT_TRUE(bus.Ready());
    // Starts at 99 so that the final 0 can only come from the callback.
    uint id = 99;
    bool answered = false;
    platform::DesktopNotifications::Instance().Notify(
        Sample(), [&](uint given) { id = given, answered = true; });
    ASSERT_TRUE(WaitUntil([&] { return answered; }, 10000));
    EXPECT_EQ(id, 0u);
}

}  // namespace
