// The tray's calendar sync: off without [SYNC] Url; with it, runs of tocsinet-db sync at
// start and on request, one at a time, a failure shown in the tray's tool tip until a
// later run succeeds.
#include "app/calendar_sync_timer.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <fstream>

#include "app/support/reminders_home.h"
#include "app/tocsinet_deskbar_view.h"
#include "platform/support/gui_application.h"
#include "platform/window.h"
#include "tools/support/radicale_server.h"

namespace {

const QString kTool = QStringLiteral(TOCSINET_BINARY_DIR "/tocsinet-db");

class CalendarSyncTimerTest : public test_support::GuiTest {
protected:
    void SetUp() override { ASSERT_TRUE(home_.Create()); }
    // A calendar at a port where nothing listens: every sync fails.
    void SetUpSync() {
        std::ofstream(home_.File("Tocsinet.ini"), std::ios::app)
            << "[SYNC]\nUrl=http://127.0.0.1:1/alice/tocsinet/"
               "\nUsername=alice\nPasswordCommand=echo x\nSyncMinutes=2\n";
    }

    RemindersHome home_;
};

TEST_F(CalendarSyncTimerTest, OffWithoutUrl) {
    Tocsinet_DeskBarView view(QRect(0, 0, 15, 15), home_.Dir().c_str());
    view.AttachedToWindow();
    ASSERT_NE(view.CalendarSync(), nullptr);
    EXPECT_FALSE(view.CalendarSync()->Enabled());
    EXPECT_EQ(view.ToolTip(), QStringLiteral("Tocsinet"));
    QSignalSpy finished(view.CalendarSync(), &CalendarSyncTimer::Finished);
    view.CalendarSync()->RunNow();
    EXPECT_FALSE(finished.wait(500));
}

TEST_F(CalendarSyncTimerTest, RunsAtStartAndOnRequestOneAtATime) {
    SetUpSync();
    CalendarSyncTimer timer(kTool, QString::fromStdString(home_.File("Tocsinet.db")),
                            QString::fromStdString(home_.File("Tocsinet.ini")));
    QSignalSpy finished(&timer, &CalendarSyncTimer::Finished);
    timer.Start();
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.PeriodMinutes(), 2);
    timer.RunNow();  // while the first run is under way: one more run after it
    timer.RunNow();
    for (int i = 0; i < 2 && finished.count() < 2; ++i) finished.wait(30000);
    EXPECT_EQ(finished.count(), 2);
    EXPECT_FALSE(finished.wait(1000));
    EXPECT_TRUE(timer.Status().startsWith(QStringLiteral("sync failed: vdirsyncer")))
        << timer.Status().toStdString();
}

TEST_F(CalendarSyncTimerTest, NoRunWhilePaused) {
    SetUpSync();
    CalendarSyncTimer timer(kTool, QString::fromStdString(home_.File("Tocsinet.db")),
                            QString::fromStdString(home_.File("Tocsinet.ini")));
    bool paused = true;
    timer.SetPause([&] { return paused; });
    QSignalSpy finished(&timer, &CalendarSyncTimer::Finished);
    timer.Start();
    EXPECT_FALSE(finished.wait(1500));
    paused = false;
    timer.RunNow();
    EXPECT_TRUE(finished.wait(30000));
}

// While the editor is open no run starts; closing it starts one.
TEST_F(CalendarSyncTimerTest, WaitsForTheEditorAndRunsWhenItCloses) {
    SetUpSync();
    Tocsinet_DeskBarView view(QRect(0, 0, 15, 15), home_.Dir().c_str());
    view.AttachedToWindow();
    QSignalSpy finished(view.CalendarSync(), &CalendarSyncTimer::Finished);
    ASSERT_TRUE(finished.wait(30000));  // the run at start
    view.OnEdit();
    platform::Window* editor = view.EditorActive();
    ASSERT_NE(editor, nullptr);
    view.CalendarSync()->RunNow();
    EXPECT_FALSE(finished.wait(1500));
    editor->close();
    test_support::ProcessPending();
    ASSERT_EQ(view.EditorActive(), nullptr);
    EXPECT_TRUE(finished.wait(30000));
    EXPECT_EQ(finished.count(), 2);
}

// A sync that fails shows in the tool tip; once a later sync succeeds (here the password
// is mended, on a real CalDAV server), the tool tip is the plain name again.
TEST_F(CalendarSyncTimerTest, AFailureShowsInTheToolTipUntilASyncSucceeds) {
    RadicaleServer server(home_.Dir(), "alice", "s3cret");
    ASSERT_TRUE(server.Running());
    const auto writeSettings = [&](const char* password) {
        std::ofstream(home_.File("Tocsinet.ini"))
            << "[GENERAL]\n[SYNC]\nUrl=" << server.CalendarUrl()
            << "\nUsername=alice\nPasswordCommand=printf " << password << "\n";
    };
    writeSettings("wrong");
    Tocsinet_DeskBarView view(QRect(0, 0, 15, 15), home_.Dir().c_str());
    QSignalSpy drawn(&view, &platform::DeskbarReplicant::DrawRequested);
    view.AttachedToWindow();
    ASSERT_TRUE(view.CalendarSync()->Enabled());
    QSignalSpy finished(view.CalendarSync(), &CalendarSyncTimer::Finished);
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_TRUE(view.ToolTip().startsWith(QStringLiteral("Tocsinet\nsync failed: ")))
        << view.ToolTip().toStdString();
    EXPECT_GE(drawn.count(), 1);  // the host reads the tool tip again

    writeSettings("s3cret");
    const int drawnBefore = drawn.count();
    view.CalendarSync()->RunNow();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(view.ToolTip(), QStringLiteral("Tocsinet"));
    EXPECT_GT(drawn.count(), drawnBefore);
}

}  // namespace
