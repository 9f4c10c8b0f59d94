#include "app/check_scheduler.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

#include "platform/support/gui_application.h"
#include "platform/support/wall_clock.h"

namespace {

constexpr int kLongestWait = 300;

class CheckSchedulerTest : public test_support::GuiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath("Tocsinet.db");
        Write(path_, "reminders");
    }

    static void Write(const QString& path, const QByteArray& bytes, bool append = false) {
        QFile file(path);
        ASSERT_TRUE(file.open(append ? QIODevice::Append : QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Changes the first bytes in place, as the check's firing marks do.
    static void Overwrite(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write(bytes);
    }

    // A scheduler on path whose check answers what answer_ holds, not started yet.
    std::unique_ptr<CheckScheduler> Made(const QString& path) {
        return std::make_unique<CheckScheduler>(QFile::encodeName(path).constData(), kLongestWait,
                                                [this](time_t now) {
                                                    checkedAt_ = now;
                                                    if (onCheck_) onCheck_();
                                                    return answer_(now);
                                                });
    }

    // The same, started and past its first checks.
    std::unique_ptr<CheckScheduler> Started(const QString& path) {
        auto scheduler = Made(path);
        scheduler->Start();
        EXPECT_TRUE(test_support::WaitUntil([&] { return scheduler->ChecksRun() >= 1; }));
        Settle();
        return scheduler;
    }

    // Lets the events of the moment, and any file events they cause, come in.
    static void Settle() {
        test_support::WaitUntil([] { return false; }, 300);
    }

    QTemporaryDir dir_;
    QString path_;
    std::function<time_t(time_t)> answer_ = [](time_t) { return NEXT_CHECK_NEVER; };
    std::function<void()> onCheck_;
    time_t checkedAt_ = 0;
};

TEST_F(CheckSchedulerTest, SetsItsOneTimerToWhatTheCheckTells) {
    struct Case {
        const char* what;
        time_t answer;   // from now
        time_t planned;  // from now; -1: no timer
    } cases[] = {
        {"a reminder in an hour", 3600, 3600},
        {"a reminder in a year", 366L * 86400, 366L * 86400},
        {"nothing can fall due", NEXT_CHECK_NEVER, -1},
        {"it cannot tell: the longest wait", NEXT_CHECK_UNKNOWN, kLongestWait},
        {"a moment not after now does not spin", 0, 1},
    };
    for (const Case& c : cases) {
        answer_ = [&c](time_t now) { return c.answer < 0 ? c.answer : now + c.answer; };
        auto scheduler = Started(path_);
        if (c.planned < 0) {
            EXPECT_EQ(scheduler->PlannedMoment(), -1) << c.what;
        } else {
            EXPECT_EQ(scheduler->PlannedMoment(), checkedAt_ + c.planned) << c.what;
        }
    }
}

TEST_F(CheckSchedulerTest, WithoutSeeingChangesItWaitsAtMostTheLongestWait) {
    answer_ = [](time_t now) { return now + 3600; };
    auto scheduler = Started(dir_.filePath("no such folder/Tocsinet.db"));
    EXPECT_EQ(scheduler->PlannedMoment(), checkedAt_ + kLongestWait);
}

TEST_F(CheckSchedulerTest, WatchesAFileOfAnyPathLength) {
    QString deep = dir_.path();
    while (deep.size() < 400) deep += QStringLiteral("/a-folder-name-of-some-length");
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString path = deep + QStringLiteral("/Tocsinet.db");
    Write(path, "reminders");
    answer_ = [](time_t now) { return now + 3600; };
    auto scheduler = Started(path);
    EXPECT_EQ(scheduler->PlannedMoment(), checkedAt_ + 3600) << "the file is watched";
    long before = scheduler->ChecksRun();
    Write(path, "more", true);
    EXPECT_TRUE(test_support::WaitUntil([&] { return scheduler->ChecksRun() > before; }, 1000));
}

// What each check saw is taken as it runs: a loaded machine that ends the test's own
// waits late can neither hide an early wake nor make a prompt one look late.
TEST_F(CheckSchedulerTest, WakesAtThePlannedMoment) {
    struct Seen {
        qint64 ranAtMs;  // wall clock as the check began
        time_t planned;  // the scheduler's plan as it began
        time_t now;      // the moment the check was given
    };
    std::vector<Seen> seen;
    auto scheduler = Made(path_);
    onCheck_ = [&seen, s = scheduler.get()] {
        seen.push_back({QDateTime::currentMSecsSinceEpoch(), s->PlannedMoment(), 0});
    };
    time_t wanted = 0;
    answer_ = [&](time_t now) {
        seen.back().now = now;
        if (wanted == 0) wanted = now + 2;
        return now < wanted ? wanted : NEXT_CHECK_NEVER;
    };
    scheduler->Start();
    ASSERT_TRUE(test_support::WaitUntil([&] { return seen.size() >= 2; }, 10000));
    Settle();
    ASSERT_EQ(seen.size(), 2u) << "one check at start, one at the planned moment";
    EXPECT_EQ(seen[1].planned, wanted) << "the first check planned it";
    EXPECT_EQ(seen[1].now, wanted);
    EXPECT_LT(seen[1].ranAtMs - qint64(wanted) * 1000, 1000) << "within a second of it";
    EXPECT_EQ(scheduler->PlannedMoment(), -1);
}

// Every moment planned from the old reading may be wrong after the clock was set: a check
// runs at once, not at the moment planned an hour ahead, and plans anew.
TEST_F(CheckSchedulerTest, ASetClockRunsACheckAtOnce) {
    answer_ = [](time_t now) { return now + 3600; };
    auto scheduler = Started(path_);
    ASSERT_EQ(scheduler->PlannedMoment(), checkedAt_ + 3600);
    const long before = scheduler->ChecksRun();
    QElapsedTimer clock;
    clock.start();
    if (!test_support::SetClockToItself()) GTEST_SKIP() << "setting the clock needs CAP_SYS_TIME";
    ASSERT_TRUE(test_support::WaitUntil([&] { return scheduler->ChecksRun() > before; }, 1000));
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_EQ(scheduler->PlannedMoment(), checkedAt_ + 3600) << "planned from the new check";
}

TEST_F(CheckSchedulerTest, AnyChangeOfTheFileWakesItAndItsOwnWritesDoNot) {
    auto scheduler = Started(path_);
    auto checksAfter = [&](const std::function<void()>& change) {
        long before = scheduler->ChecksRun();
        QElapsedTimer clock;
        clock.start();
        change();
        bool woke = test_support::WaitUntil([&] { return scheduler->ChecksRun() > before; }, 1000);
        Settle();
        return woke ? scheduler->ChecksRun() - before : 0;
    };

    EXPECT_EQ(checksAfter([&] { Write(path_, "more", true); }), 1) << "written";
    // Replaced by a rename, as a compaction does, and written again after that.
    EXPECT_EQ(checksAfter([&] {
                  Write(dir_.filePath("Tocsinet.db.new"), "compacted");
                  ASSERT_EQ(
                      std::rename(QFile::encodeName(dir_.filePath("Tocsinet.db.new")).constData(),
                                  QFile::encodeName(path_).constData()),
                      0);
              }),
              1)
        << "replaced";
    EXPECT_EQ(checksAfter([&] { Write(path_, "again", true); }), 1) << "the new file is watched";
    EXPECT_EQ(checksAfter([&] { QFile::remove(path_); }), 1) << "removed";
    EXPECT_EQ(checksAfter([&] { Write(path_, "back"); }), 1) << "made again";

    EXPECT_EQ(checksAfter([&] { Write(dir_.filePath("Tocsinet.ini"), "[GENERAL]\n"); }), 0)
        << "another file in the folder";
    onCheck_ = [this] { Overwrite(path_, "M"); };
    EXPECT_EQ(checksAfter([&] { scheduler->Trigger(); }), 1) << "its own write during a check";
    bool added = false;
    onCheck_ = [this, &added] {
        if (!added) Write(path_, "added", true);
        added = true;
    };
    EXPECT_EQ(checksAfter([&] { scheduler->Trigger(); }), 2)
        << "another program's add during a check";
    onCheck_ = nullptr;
    EXPECT_EQ(checksAfter([&] {
                  scheduler->Trigger();
                  scheduler->Trigger();
                  scheduler->Trigger();
              }),
              1)
        << "triggers at once give one check";
}

}  // namespace
