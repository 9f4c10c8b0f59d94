// The built program run as a user runs it: a copy of tocsinet and tocsinet-db in a
// temporary home directory, the tray host on the offscreen platform (no tray there, so
// it shows its small window), messages on standard error instead of alerts, no sound
// device, and a runtime directory of its own so a real running Tocsinet is not touched.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>

#include "app/support/program_home.h"
#include "db/database.h"
#include "platform/support/gui_application.h"
#include "platform/support/notification_bus.h"
#include "reminders/reminder_data.h"
#include "reminders/snooze_file.h"
#include "reminders/utc_moment.h"

namespace {

struct Outcome {
    int exitCode = -1;
    QString error;   // standard error
    QString output;  // standard output
    qint64 elapsed = 0;
};

bool Eventually(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QThread::msleep(20);
    }
    return true;
}

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(elsewhere_.isValid());
        ASSERT_NO_FATAL_FAILURE(PrepareProgramHome(home_));
        runtime_ = RuntimeDir(home_);
        ASSERT_EQ(Tool({"create", "Tocsinet.db", "--reminders"}), 0);
        ASSERT_EQ(Tool({"add", "Tocsinet.db", "--daily", "00:00", "Stand-up"}), 0);  // due all day
        ASSERT_EQ(Tool({"add", "Tocsinet.db", "--daily", "23:59", "Deleted"}), 0);
        ASSERT_EQ(Tool({"delete", "Tocsinet.db", "1"}), 0);
        QFile ini(home_.filePath("Tocsinet.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[GENERAL]\nSleepInterval=1\n");
    }

    // Whatever host a failed test left running is ended here.
    void TearDown() override {
        for (int tries = 0; tries < 5; ++tries) {
            qint64 host = HostPid();
            if (host == 0) break;
            kill(pid_t(host), SIGKILL);
            Eventually([this, host] { return HostPid() != host; }, 5000);
        }
    }

    QProcessEnvironment Environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtime_);
        environment.insert("XDG_CONFIG_HOME", home_.filePath("config"));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("TOCSINET_MESSAGES_TO_STDERR", "1");
        for (auto it = extraEnvironment_.begin(); it != extraEnvironment_.end(); ++it) {
            environment.insert(it.key(), it.value());
        }
        // No sound device: every audio output is left out, the beeps go nowhere.
        environment.insert("GST_PLUGIN_FEATURE_RANK",
                           "pulsesink:NONE,alsasink:NONE,pipewiresink:NONE,jackaudiosink:NONE,"
                           "osssink:NONE,oss4sink:NONE,openalsink:NONE");
        return environment;
    }

    Outcome Start(const QString& program, const QStringList& arguments,
                  const QString& directory) const {
        QProcess process;
        process.setProcessEnvironment(Environment());
        process.setWorkingDirectory(directory);
        QElapsedTimer clock;
        clock.start();
        process.start(program, arguments);
        Outcome run;
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        run.elapsed = clock.elapsed();
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.error = QString::fromLocal8Bit(process.readAllStandardError());
        run.output = QString::fromLocal8Bit(process.readAllStandardOutput());
        return run;
    }

    // tocsinet started the way a user would, from another directory through a link.
    Outcome Tocsinet(const QStringList& arguments = {}) const {
        QString link = elsewhere_.filePath("tocsinet-link");
        if (!QFile::exists(link)) QFile::link(home_.filePath("tocsinet"), link);
        return Start(link, arguments, elsewhere_.path());
    }

    int Tool(const QStringList& arguments) const {
        return Start(home_.filePath("tocsinet-db"), arguments, home_.path()).exitCode;
    }

    // A running host started from a program below this home directory, or 0.
    qint64 HostPid() const {
        QByteArray below = QFile::encodeName(home_.path()) + '/';
        for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
            bool number = false;
            qint64 pid = entry.toLongLong(&number);
            if (!number) continue;
            QFile cmdline("/proc/" + entry + "/cmdline");
            QFile stat("/proc/" + entry + "/stat");
            if (!cmdline.open(QIODevice::ReadOnly)) continue;
            QList<QByteArray> arguments = cmdline.readAll().split('\0');
            if (arguments.size() < 2 || !arguments[0].startsWith(below) ||
                arguments[1] != "--deskbar")
                continue;
            if (stat.open(QIODevice::ReadOnly)) {
                QByteArray line = stat.readAll();
                if (line.mid(line.lastIndexOf(')') + 2, 1) == "Z") continue;
            }
            return pid;
        }
        return 0;
    }

    REMINDER_DATA Record(long number) const {
        REMINDER_DATA record = {};
        DATABASE database(QFile::encodeName(home_.filePath("Tocsinet.db")).constData());
        database.Read(number, &record);
        return record;
    }

    long Slots() const {
        DATABASE database(QFile::encodeName(home_.filePath("Tocsinet.db")).constData());
        DATABASE_HEADER header;
        return database.GetHeaderInfo(&header) == 0 ? header.NumberOfRecords : -1;
    }

    static int Today() {
        time_t clock = time(nullptr);
        struct tm now;
        localtime_r(&clock, &now);
        return now.tm_mday;
    }

    // The path of the item's channel for the home directory home (the real path).
    QString ChannelPath(const QString& home) const {
        QByteArray key =
            QCryptographicHash::hash(home.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
        return QStringLiteral("%1/Tocsinet.%2-%3")
            .arg(runtime_, QString::fromLatin1(key))
            .arg(geteuid());
    }

    static int Mode(const QString& path) {
        struct stat info {};
        return stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777)
                                                                     : -1;
    }

    QTemporaryDir home_;
    QTemporaryDir elsewhere_;
    QString runtime_;
    QMap<QString, QString> extraEnvironment_;
};

TEST_F(EndToEndTest, StartsOnceRemindsOnTimeAndQuitsCompactingTheDatabase) {
    Outcome first = Tocsinet();
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_FALSE(first.error.contains("Tocsinet")) << first.error.toStdString();
    EXPECT_LT(first.elapsed, 10000);
    ASSERT_GT(HostPid(), 0) << "the host stays after the command returned";

    ASSERT_TRUE(Eventually([this] { return Record(0).LastDayDone == Today(); }, 10000))
        << "the due check found the daily reminder";
    EXPECT_STREQ(Record(0).Message, "Stand-up");

    Outcome second = Tocsinet();
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(second.error.contains("Tocsinet is already running!\n"))
        << second.error.toStdString();
    EXPECT_LT(second.elapsed, 10000);
    qint64 host = HostPid();
    EXPECT_GT(host, 0);

    Outcome quit = Tocsinet({"--quit"});
    EXPECT_EQ(quit.exitCode, 0);
    EXPECT_TRUE(Eventually([this] { return HostPid() == 0; }, 5000));
    EXPECT_EQ(Slots(), 1) << "the deleted reminder is gone from the file";
    EXPECT_STREQ(Record(0).Message, "Stand-up");
    EXPECT_EQ(Record(0).LastDayDone, Today());
    EXPECT_EQ(Tocsinet({"--quit"}).exitCode, 1) << "nothing left to remove";

    // After the item was removed, a new start installs it again.
    Outcome again = Tocsinet();
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_FALSE(again.error.contains("Tocsinet")) << again.error.toStdString();
    EXPECT_TRUE(Eventually([this] { return HostPid() > 0; }, 5000));
}

TEST_F(EndToEndTest, TheHostEndsInOrderOnTerminationSignals) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        ASSERT_EQ(Slots(), 2) << "a deleted reminder waits to be compacted away";
        // Each round starts where the last host went: its channel is gone with it.
        Outcome run = Tocsinet();
        ASSERT_EQ(run.exitCode, 0);
        EXPECT_FALSE(run.error.contains("Tocsinet")) << run.error.toStdString();
        qint64 host = 0;
        ASSERT_TRUE(Eventually([&] { return (host = HostPid()) > 0; }, 5000));
        ASSERT_TRUE(Eventually([this] { return Record(0).LastDayDone == Today(); }, 10000));
        ASSERT_EQ(kill(pid_t(host), signal), 0);
        ASSERT_TRUE(Eventually([this] { return HostPid() == 0; }, 5000));
        EXPECT_EQ(Slots(), 1) << "the view's destructor compacted the file";
        EXPECT_STREQ(Record(0).Message, "Stand-up");
        EXPECT_TRUE(
            QDir(home_.path()).entryList({"Tocsinet.db.new.*", "Tocsinet.db.bak.*"}).isEmpty());

        ASSERT_EQ(Tool({"add", "Tocsinet.db", "--daily", "23:59", "Deleted"}), 0);
        ASSERT_EQ(Tool({"delete", "Tocsinet.db", "1"}), 0);
    }
}

TEST_F(EndToEndTest, AHomeDirectoryTooLongToHoldIsRefused) {
    extraEnvironment_["TOCSINET_HOME"] = "/" + QString(PATH_MAX, 'd');
    Outcome run = Tocsinet();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.error.contains("Error: Unable to add Tocsinet to the Deskbar!\n"))
        << run.error.toStdString();
    EXPECT_TRUE(QDir(runtime_).entryList({"Tocsinet*"}).isEmpty()) << "no host was started";
    EXPECT_EQ(HostPid(), 0);
}

// TOCSINET_HOME names a home of its own: made on first start, private, with its own tray
// item beside the build tree's one, and its reminders fire from there.
TEST_F(EndToEndTest, AHomeOfItsOwnIsMadeAndRunsApart) {
    ASSERT_EQ(Tocsinet().exitCode, 0);
    ASSERT_TRUE(Eventually([this] { return HostPid() > 0; }, 5000));

    QString mine = elsewhere_.filePath("data/" + QString(200, 'm'));
    extraEnvironment_["TOCSINET_HOME"] = mine;
    Outcome run = Tocsinet();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.error.contains("Tocsinet"))
        << "not the other home's copy: " << run.error.toStdString();
    EXPECT_EQ(Mode(mine), 0700);
    EXPECT_EQ(Mode(mine + "/Tocsinet.ini"), 0600);
    EXPECT_EQ(Mode(mine + "/Tocsinet.db"), 0600);
    EXPECT_TRUE(QFile::exists(ChannelPath(mine)));
    EXPECT_TRUE(QFile::exists(ChannelPath(QDir(home_.path()).canonicalPath())));

    // The host checks what is added there (the settings say every 5 seconds).
    QString db = mine + "/Tocsinet.db";
    ASSERT_EQ(Start(home_.filePath("tocsinet-db"), {"add", db, "--daily", "00:00", "Mine"},
                    elsewhere_.path())
                  .exitCode,
              0);
    ASSERT_TRUE(Eventually(
        [&] {
            REMINDER_DATA record = {};
            DATABASE database(QFile::encodeName(db).constData());
            return database.Read(0, &record) == 1 && record.LastDayDone == Today();
        },
        15000))
        << "the reminder of the new home fired";

    EXPECT_TRUE(Tocsinet().error.contains("Tocsinet is already running!\n"));
    EXPECT_EQ(Tocsinet({"--quit"}).exitCode, 0);
    EXPECT_TRUE(Eventually([&] { return !QFile::exists(ChannelPath(mine)); }, 5000));
    extraEnvironment_.clear();
    EXPECT_TRUE(Tocsinet().error.contains("Tocsinet is already running!\n"))
        << "the other copy runs on";
}

TEST_F(EndToEndTest, SaysSoWhenTheTrayItemCannotBeAdded) {
    // Another host holds the item's lock but does not answer: no new host can start.
    QByteArray lock = QFile::encodeName(ChannelPath(QDir(home_.path()).canonicalPath()) + ".lock");
    int fd = open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    Outcome run = Tocsinet();
    close(fd);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.error.contains("Error: Unable to add Tocsinet to the Deskbar!\n"))
        << run.error.toStdString();
    EXPECT_LT(run.elapsed, 10000);
    EXPECT_EQ(HostPid(), 0);
}

// --help and --version answer without a word to the running copy; a wrong option is a
// usage error; --autostart writes and removes the login entry.
TEST_F(EndToEndTest, TheCommandLineAnswersWithoutTouchingTheRunningCopy) {
    ASSERT_EQ(Tocsinet().exitCode, 0);
    ASSERT_TRUE(Eventually([this] { return HostPid() > 0; }, 5000));
    qint64 host = HostPid();
    EXPECT_TRUE(QDir(home_.filePath("config")).isEmpty())
        << "a build-tree copy leaves the login alone";

    Outcome help = Tocsinet({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.output.startsWith("Usage: tocsinet [OPTION]\n")) << help.output.toStdString();
    EXPECT_TRUE(help.output.contains("--autostart on"));
    EXPECT_EQ(help.error, "");
    Outcome version = Tocsinet({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "Tocsinet 1.1b\n");
    EXPECT_EQ(version.error, "");

    for (const QStringList& wrong : {QStringList{"--bogus"}, QStringList{"--autostart", "maybe"},
                                     QStringList{"--autostart"}, QStringList{"--help", "--quit"}}) {
        Outcome run = Tocsinet(wrong);
        EXPECT_EQ(run.exitCode, 2) << wrong.join(' ').toStdString();
        EXPECT_TRUE(run.error.contains("Usage: tocsinet [OPTION]\n")) << run.error.toStdString();
        EXPECT_EQ(run.output, "");
    }
    EXPECT_EQ(HostPid(), host) << "the running copy was left alone";

    const QString entry = home_.filePath("config/autostart/example.quillfen.Tocsinet.desktop");
    ASSERT_EQ(Tocsinet({"--autostart", "on"}).exitCode, 0);
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString exec = "Exec=" + QFileInfo(home_.filePath("tocsinet")).canonicalFilePath() + "\n";
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(exec))
        << "the program itself, not the link";
    ASSERT_EQ(Tocsinet({"--autostart", "off"}).exitCode, 0);
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_EQ(HostPid(), host);
}

// Without a system bus (so no word from logind on resume) the host starts, fires, sees a
// change of the file at once and ends in order all the same.
TEST_F(EndToEndTest, RunsWithoutASystemBus) {
    extraEnvironment_["DBUS_SYSTEM_BUS_ADDRESS"] = "unix:path=" + home_.filePath("no-system-bus");
    QFile ini(home_.filePath("Tocsinet.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[GENERAL]\nSleepInterval=600\n");
    ini.close();
    Outcome run = Tocsinet();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.error.contains("Tocsinet")) << run.error.toStdString();
    ASSERT_TRUE(Eventually([this] { return Record(0).LastDayDone == Today(); }, 10000));

    QElapsedTimer seen;
    seen.start();
    ASSERT_EQ(Tool({"add", "Tocsinet.db", "--daily", "00:00", "Added"}), 0);
    ASSERT_TRUE(Eventually([this] { return Record(2).LastDayDone == Today(); }, 5000));
    EXPECT_LT(seen.elapsed(), 1500) << "seen at once, not at the longest wait";
    EXPECT_STREQ(Record(2).Message, "Added");

    EXPECT_EQ(Tocsinet({"--quit"}).exitCode, 0);
    EXPECT_TRUE(Eventually([this] { return HostPid() == 0; }, 5000));
    EXPECT_EQ(Slots(), 2) << "compacted at the end";
}

// The alerts go to a notification server on a private bus, where the test plays the user.
class AlertsEndToEndTest : public EndToEndTest {
protected:
    void SetUp() override {
        EndToEndTest::SetUp();
        test_support::GuiApplication();
        ASSERT_TRUE(bus_.Ready());
        QFile ini(home_.filePath("Tocsinet.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[GENERAL]\nSleepInterval=1\nAlertStyle=notification\nSnoozeMinutes=1\n");
    }

    // The notifications sent so far with summary, each as id and body.
    QList<QStringList> Sent(const QString& summary) {
        QList<QStringList> sent;
        for (const QStringList& fields : bus_.Notifications())
            if (fields.size() == 10 && fields[3] == summary)
                sent << QStringList{fields[0], fields[4]};
        return sent;
    }
    bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
        return test_support::WaitUntil(done, timeoutMs);
    }
    QByteArray SnoozePath() const { return QFile::encodeName(home_.filePath("Tocsinet.snooze")); }

    test_support::NotificationBus bus_;
};

// Snoozed for SnoozeMinutes=1, the alert comes back after the host was ended and started
// again. Instead of waiting the minute, the test moves the stored moment to now.
TEST_F(AlertsEndToEndTest, ASnoozedAlertComesBackAfterTheHostWasEndedAndStartedAgain) {
    ASSERT_EQ(Tocsinet().exitCode, 0);
    ASSERT_TRUE(WaitFor([this] { return Sent("Stand-up").size() == 1; }, 20000));
    QString id = Sent("Stand-up").front()[0];
    time_t snoozed = time(nullptr);
    bus_.Invoke(id, "snooze");
    ASSERT_TRUE(WaitFor([&] { return bus_.Closed().contains(id); }, 20000));
    ASSERT_EQ(Tocsinet({"--quit"}).exitCode, 0);
    ASSERT_TRUE(Eventually([this] { return HostPid() == 0; }, 5000));

    DATABASE file(SnoozePath().constData());
    ASSERT_EQ(file.GetNumberOfActiveRecords(), 1);
    SNOOZE_DATA snooze = {};
    ASSERT_EQ(file.Read(0, &snooze), 1);
    EXPECT_STREQ(snooze.Reminder.Message, "Stand-up");
    time_t dueAt = GetUtcMoment(snooze.DueDate, snooze.DueTime);
    EXPECT_GE(dueAt, snoozed + 60);
    EXPECT_LE(dueAt, time(nullptr) + 60);
    SetUtcMoment(time(nullptr) - 1, &snooze.DueDate, &snooze.DueTime);
    ASSERT_EQ(file.Write(0, &snooze), 0);

    ASSERT_EQ(Tocsinet().exitCode, 0);
    ASSERT_TRUE(WaitFor([this] { return Sent("Stand-up").size() == 2; }, 20000));
    EXPECT_TRUE(Sent("Stand-up").back()[1].endsWith("\\nsnoozed"))
        << Sent("Stand-up").back()[1].toStdString();
    EXPECT_EQ(DATABASE(SnoozePath().constData()).GetNumberOfActiveRecords(), 0);
}

// A one-time reminder from yesterday that never fired comes as missed when the host
// starts (no record of a last check yet) and is marked fired.
TEST_F(AlertsEndToEndTest, AOneTimeReminderFromYesterdayComesAsMissedAtStart) {
    time_t clock = time(nullptr) - 24 * 60 * 60;
    struct tm yesterday;
    localtime_r(&clock, &yesterday);
    char date[16];
    strftime(date, sizeof date, "%Y-%m-%d", &yesterday);
    ASSERT_EQ(Tool({"add", "Tocsinet.db", "--date", date, "08:15", "Dentist"}), 0);
    ASSERT_FALSE(QFile::exists(home_.filePath("Tocsinet.check")));

    ASSERT_EQ(Tocsinet().exitCode, 0);
    ASSERT_TRUE(WaitFor([this] { return Sent("Dentist").size() == 1; }, 20000));
    QString body = Sent("Dentist").front()[1];
    EXPECT_TRUE(body.endsWith("8:15 AM\\nmissed")) << body.toStdString();
    EXPECT_EQ(Record(2).Frequency, FREQ_DATE);
    EXPECT_EQ(Record(2).LastDayDone, yesterday.tm_mday) << "marked fired";
    ASSERT_TRUE(
        Eventually([this] { return QFile::exists(home_.filePath("Tocsinet.check")); }, 5000));
    ASSERT_EQ(Tocsinet({"--quit"}).exitCode, 0);
    ASSERT_TRUE(Eventually([this] { return HostPid() == 0; }, 5000));
    EXPECT_EQ(Sent("Dentist").size(), 1) << "alerted once";
}

}  // namespace
