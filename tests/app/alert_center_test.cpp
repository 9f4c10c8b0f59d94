/*
 * Runs AlertCenter against a test notification bus and an audio capture, and checks where an alert
 * appears, how it ends and what snooze it leaves. The fixture puts the settings and the sound file
 * into a temporary folder, so a test calls Settings before it constructs AlertCenter. Effects are
 * awaited with a time limit, and snoozes are counted in the file itself. Tests about due times fix
 * the clock to make them exact.
 */
#include "app/alert_center.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <cstring>
#include <fstream>

#include "db/database.h"
#include "platform/support/audio_capture.h"
#include "platform/support/gui_application.h"
#include "platform/support/notification_bus.h"
#include "reminders/reminder_message.h"
#include "reminders/reminders_layout.h"
#include "reminders/snooze_file.h"
#include "support/temp_dir.h"

namespace {

using test_support::AudioCapture;
using test_support::NotificationBus;
using test_support::WaitUntil;

// Checks visibility because a window that is closed but not yet destroyed can still be among the
// top-level widgets.
QList<ReminderWindow*> AlertWindows() {
    QList<ReminderWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<ReminderWindow*>(widget); window && window->isVisible())
            windows << window;
    return windows;
}

class AlertCenterTest : public test_support::GuiTest {
protected:
    // Settings with style, and twenty seconds of sound heard in real time.
    void Settings(const char* style) {
        std::string wav = dir_.File("long.wav");
        ASSERT_TRUE(test_support::WriteWav(wav, test_support::TestSamples(8000 * 20)));
        std::ofstream(dir_.File("Tocsinet.ini"))
            << "[GENERAL]\nAlertStyle=" << style << "\nSnoozeMinutes=3\nSoundFile=" << wav << "\n";
    }
    void TearDown() override {
        // The loop runs over a list of its own, so closing windows does not disturb it; pending
        // events are handled before the next test.
        for (ReminderWindow* window : AlertWindows()) window->close();
        test_support::ProcessPending();
    }
    REMINDER_DATA StandUp() {
        REMINDER_DATA r = {};
        r.Frequency = FREQ_DAILY;
        r.Hour = 9;
        SetReminderMessage(&r, "Stand-up");
        // Day 7 agrees with the date text Mar 7, as in a reminder that has already fired that day.
        r.LastDayDone = 7;
        return r;
    }
    // The snoozes in the file, due by then.
    long Snoozes() {
        DATABASE file(dir_.File("Tocsinet.snooze").c_str());
        return file.GetNumberOfActiveRecords();
    }

    // Must stay declared ahead of ini_, whose initialiser calls it: members are initialised in
    // declaration order.
    TempDir dir_;
    std::string ini_ = dir_.File("Tocsinet.ini");
};

// The match is exact: Both with a capital and the unknown popup give the window, as an empty value
// and a missing file do.
TEST_F(AlertCenterTest, AlertStyleIsWindowUnlessItSaysOtherwise) {
    for (auto [text, style] : {std::pair{"", ALERT_STYLE_WINDOW},
                               {"window", ALERT_STYLE_WINDOW},
                               {"notification", ALERT_STYLE_NOTIFICATION},
                               {"both", ALERT_STYLE_BOTH},
                               {"Both", ALERT_STYLE_WINDOW},
                               {"popup", ALERT_STYLE_WINDOW}}) {
        std::ofstream(ini_) << "[GENERAL]\nAlertStyle=" << text << "\n";
        EXPECT_EQ(ReadAlertStyle(ini_.c_str()), style) << text;
    }
    EXPECT_EQ(ReadAlertStyle(dir_.File("missing.ini").c_str()), ALERT_STYLE_WINDOW);
}

// A notification alone: summary, body, icon, actions, kept on screen; its Snooze keeps a
// snooze of SnoozeMinutes, takes it off the screen and stops the sound.
TEST_F(AlertCenterTest, ANotificationCarriesTheAlertAndItsSnooze) {
    NotificationBus bus;
    ASSERT_TRUE(bus.Ready());
    Settings("notification");
    AudioCapture capture(true);
    AlertCenter alerts(dir_.Path().c_str(), ini_.c_str());
    static const time_t kNow = 952421400;
    alerts.SetClock([] { return kNow; });
    alerts.Show(StandUp(), "Tue Mar 7, 2000 9:00 AM", ALERT_MISSED);
    ASSERT_TRUE(WaitUntil([&] { return bus.Notifications().size() == 1; }, 10000));
    QStringList sent = bus.Notifications().front();
    ASSERT_EQ(sent.size(), 10);
    // Leaves out sent[0], the id by which the bus is told below which notification to act on; nine
    // fields remain. The body is expected to hold a literal backslash and n, not a line break.
    EXPECT_EQ(sent.mid(1),
              QStringList({"Tocsinet", "example.quillfen.Tocsinet", "Stand-up",
                           "Tue Mar 7, 2000 9:00 AM\\nmissed", "snooze|Snooze|dismiss|Dismiss", "2",
                           "resident", "0", "32x32"}));
    EXPECT_TRUE(AlertWindows().isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return capture.Bytes() > 0; }, 10000));  // the sound plays

    bus.Invoke(sent[0], "snooze");
    ASSERT_TRUE(WaitUntil([&] { return bus.Closed() == QStringList{sent[0]}; }, 10000));
    ASSERT_TRUE(capture.WaitUntilIdle(10000));
    // At two bytes a sample the whole sound is 8000 * 2 * 20 = 320000 bytes; the bound of 160000
    // is half of it.
    EXPECT_LT(capture.Bytes(), 8000 * 2 * 10);  // well under the twenty seconds
    ASSERT_EQ(Snoozes(), 1);
    std::vector<std::string> back;
    // SnoozeMinutes=3 makes 180 seconds, so the snooze is due at this moment and the empty result
    // does not come from asking too early.
    TakeDueSnoozes(alerts.SnoozePath().c_str(), nullptr, kNow + 180,
                   [&](const REMINDER_DATA& r, const char*) { back.push_back(r.Message); });
    EXPECT_TRUE(back.empty());  // no reminders file to match: dropped, never misapplied
}

TEST_F(AlertCenterTest, TheSnoozeOfANotificationIsDueAfterSnoozeMinutes) {
    NotificationBus bus;
    ASSERT_TRUE(bus.Ready());
    Settings("notification");
    AudioCapture capture;
    DATABASE reminders;
    REMINDER_DATA standUp = StandUp();
    ASSERT_EQ(CreateRemindersDatabase(&reminders, dir_.File("Tocsinet.db").c_str(), nullptr), 0);
    // The returning snooze is matched against this record; with no reminders to match, it would be
    // dropped.
    reminders.Append(&standUp);
    AlertCenter alerts(dir_.Path().c_str(), ini_.c_str());
    static const time_t kNow = 952421400;
    alerts.SetClock([] { return kNow; });
    alerts.Show(standUp, "Tue Mar 7, 2000 9:00 AM", ALERT_ON_TIME);
    ASSERT_TRUE(WaitUntil([&] { return bus.Notifications().size() == 1; }, 10000));
    EXPECT_EQ(bus.Notifications().front()[4], "Tue Mar 7, 2000 9:00 AM");
    bus.Invoke(bus.Notifications().front()[0], "snooze");
    ASSERT_TRUE(WaitUntil([&] { return Snoozes() == 1; }, 10000));
    // At kNow the snooze is still 3 * 60 = 180 seconds off, so the call reports that moment; the
    // next call, made at it, shows the alert again.
    EXPECT_EQ(alerts.ShowDueSnoozes(&reminders, kNow), kNow + 180);
    alerts.ShowDueSnoozes(&reminders, kNow + 180);
    ASSERT_TRUE(WaitUntil([&] { return bus.Notifications().size() == 2; }, 10000));
    EXPECT_EQ(bus.Notifications().back()[4], "Tue Mar 7, 2000 9:00 AM\\nsnoozed");
}

TEST_F(AlertCenterTest, WithoutANotificationServerTheWindowCarriesTheAlert) {
    NotificationBus bus(false);
    ASSERT_TRUE(bus.Ready());
    Settings("notification");
    AudioCapture capture;
    AlertCenter alerts(dir_.Path().c_str(), ini_.c_str());
    alerts.Show(StandUp(), "Tue Mar 7, 2000 9:00 AM", ALERT_ON_TIME);
    ASSERT_TRUE(WaitUntil([] { return AlertWindows().size() == 1; }, 10000));
    // One sink means that the attempted notification and the window do not each start a sound.
    ASSERT_TRUE(WaitUntil([&] { return capture.Sinks() == 1; }, 10000));  // one sound
    AlertWindows().front()->Dismiss();
    ASSERT_TRUE(capture.WaitUntilIdle(10000));
}

// Both: the window and the notification; dealt with in either, the alert leaves both.
TEST_F(AlertCenterTest, BothLeaveTogetherWhereverTheUserDealsWithTheAlert) {
    NotificationBus bus;
    ASSERT_TRUE(bus.Ready());
    Settings("both");
    AudioCapture capture(true);
    AlertCenter alerts(dir_.Path().c_str(), ini_.c_str());
    alerts.Show(StandUp(), "Tue Mar 7, 2000 9:00 AM", ALERT_ON_TIME);
    ASSERT_TRUE(WaitUntil([&] { return bus.Notifications().size() == 1; }, 10000));
    // Not awaited: the window has to be up by the time the notification has arrived.
    ASSERT_EQ(AlertWindows().size(), 1);
    QString first = bus.Notifications().front()[0];
    AlertWindows().front()->Dismiss();
    ASSERT_TRUE(WaitUntil([&] { return bus.Closed() == QStringList{first}; }, 10000));
    EXPECT_EQ(Snoozes(), 0);

    // The second round goes the other way: dismissing the notification has to take the window
    // away.
    alerts.Show(StandUp(), "Tue Mar 7, 2000 9:00 AM", ALERT_ON_TIME);
    ASSERT_TRUE(WaitUntil([&] { return bus.Notifications().size() == 2; }, 10000));
    ASSERT_EQ(AlertWindows().size(), 1);
    bus.Dismiss(bus.Notifications().back()[0]);
    ASSERT_TRUE(WaitUntil([] { return AlertWindows().isEmpty(); }, 10000));
    ASSERT_TRUE(capture.WaitUntilIdle(10000));
    // Two full sounds would be 640000 bytes; together they must stay below 320000, the length of
    // one.
    EXPECT_LT(capture.Bytes(), 8000 * 2 * 20);  // both sounds cut short
    // One sink for each alert, although each appears in two places.
    EXPECT_EQ(capture.Sinks(), 2);
    EXPECT_EQ(Snoozes(), 0);
}

}  // namespace
