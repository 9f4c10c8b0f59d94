#include "platform/wake_timer.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QThread>

#include "platform/support/gui_application.h"
#include "platform/support/wall_clock.h"

namespace {

class WakeTimerTest : public test_support::GuiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(timer_.WatchesClock()) << "a timerfd on the wall clock";
        QObject::connect(&timer_, &platform::WakeTimer::Fired, [this] {
            ++fired_;
            firedAt_ = QDateTime::currentMSecsSinceEpoch();
        });
    }

    // Turns the event loop until the wall clock is 0.3 s past moment.
    static void PassBeyond(time_t moment) {
        const qint64 until = qint64(moment) * 1000 + 300;
        test_support::WaitUntil([until] { return QDateTime::currentMSecsSinceEpoch() >= until; },
                                3000);
    }

    platform::WakeTimer timer_;
    int fired_ = 0;
    qint64 firedAt_ = 0;
};

TEST_F(WakeTimerTest, FiresOnceAtTheMomentOfTheWallClock) {
    const time_t moment = time(nullptr) + 2;
    timer_.WakeAt(moment);
    ASSERT_TRUE(test_support::WaitUntil([this] { return fired_ == 1; }, 4000));
    EXPECT_GE(firedAt_, qint64(moment) * 1000) << "never early";
    EXPECT_LT(firedAt_, qint64(moment) * 1000 + 200);
    test_support::WaitUntil([] { return false; }, 300);
    EXPECT_EQ(fired_, 1);
}

TEST_F(WakeTimerTest, APassedMomentFiresAtOnceAndALaterOneReplacesIt) {
    timer_.WakeAt(time(nullptr) - 60);
    EXPECT_TRUE(test_support::WaitUntil([this] { return fired_ == 1; }, 500));

    const time_t soon = time(nullptr) + 1;
    timer_.WakeAt(soon);
    timer_.WakeAt(soon + 3600);
    PassBeyond(soon);
    EXPECT_EQ(fired_, 1) << "the hour-later moment replaced the one in a second";

    timer_.WakeAt(soon + 1);
    timer_.Stop();
    PassBeyond(soon + 1);
    EXPECT_EQ(fired_, 1) << "stopped";
}

// The clock set by hand, by time synchronisation or on resume from suspend: reported at
// once, whether a firing is awaited or not, while the awaited moment still holds.
TEST_F(WakeTimerTest, ASetClockIsReportedAtOnceAndTheMomentStillHolds) {
    int changed = 0;
    QObject::connect(&timer_, &platform::WakeTimer::ClockChanged, [&changed] { ++changed; });
    const time_t moment = time(nullptr) + 2;
    timer_.WakeAt(moment);
    if (!test_support::SetClockToItself()) GTEST_SKIP() << "setting the clock needs CAP_SYS_TIME";
    EXPECT_TRUE(test_support::WaitUntil([&changed] { return changed >= 1; }, 500)) << "at once";
    EXPECT_EQ(fired_, 0) << "a clock change is no firing";

    ASSERT_TRUE(test_support::WaitUntil([this] { return fired_ == 1; }, 4000));
    EXPECT_GE(firedAt_, qint64(moment) * 1000);

    // The moment passes, then the clock is set before the timer is read, as on resume
    // after the moment: the report drops the firing, which comes all the same.
    const time_t passed = time(nullptr) + 1;
    timer_.WakeAt(passed);
    while (time(nullptr) < passed) QThread::msleep(10);  // no events handled meanwhile
    QThread::msleep(20);
    ASSERT_TRUE(test_support::SetClockToItself());
    EXPECT_TRUE(test_support::WaitUntil([this] { return fired_ == 2; }, 500))
        << "set again after the report";

    timer_.Stop();
    changed = 0;
    ASSERT_TRUE(test_support::SetClockToItself());
    EXPECT_TRUE(test_support::WaitUntil([&changed] { return changed >= 1; }, 500))
        << "stopped, still watching";
    EXPECT_EQ(fired_, 2);
}

}  // namespace
