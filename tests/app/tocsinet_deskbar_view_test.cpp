/*
 * Drives the tray view against real files in a temporary home and checks both the windows that
 * come up and what is written back. A test fills the home first, then builds a view and sets off
 * checks through CheckReminders with a made-up local time, CheckAt with a clock value, or the
 * view's own pulse or scheduler. Results come from the visible ReminderWindow widgets and from
 * reopening the database. Alerts stay open between checks, so counts and texts include earlier
 * ones unless the test closes them. Destroying a view is a step of its own: it compacts the
 * database and leaves the record of the last check for the next view.
 */
#include "app/tocsinet_deskbar_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "app/alert_center.h"
#include "app/catch_up_watch.h"
#include "app/deskbar_icons.h"
#include "app/support/reminders_home.h"
#include "db/database.h"
#include "db/file_ops.h"
#include "platform/bitmap.h"
#include "platform/crisp_icon.h"
#include "platform/support/audio_capture.h"
#include "platform/support/gui_application.h"
#include "platform/system_colors.h"
#include "platform/window.h"
#include "reminders/reminder_occasion.h"
#include "reminders/reminder_window.h"
#include "support/read_only_files.h"

namespace {

// Tue Mar 7, 2000, at hour:minute (TZ=UTC).
struct tm March7(int hour, int minute) {
    struct tm moment = {};
    // tm_year counts from 1900 and tm_mon from 0, so 100 and 2 mean March 2000.
    moment.tm_year = 100;
    moment.tm_mon = 2;
    moment.tm_mday = 7;
    moment.tm_hour = hour;
    moment.tm_min = minute;
    moment.tm_isdst = -1;
    // Fills in the weekday and carries fields that run over, so March7(24, 5) is a valid way to
    // say Mar 8 at 00:05.
    mktime(&moment);
    return moment;
}

// Looks across the whole application, not just at one view's alerts. Windows that are closed but
// not yet deleted are left out, and the order is unspecified, so tests that care about order
// record Show events or sort the texts.
QList<ReminderWindow*> AlertWindows() {
    QList<ReminderWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<ReminderWindow*>(widget); window && window->isVisible())
            windows << window;
    }
    return windows;
}

// The window's lines, joined by "|".
std::string RealPath(const char* path) {
    char real[PATH_MAX];
    // Symbolic links are resolved because the help page path is compared in that form; a path that
    // does not resolve gives an empty string.
    return realpath(path, real) ? real : "";
}

// Joins the label texts in child order: the message, the moment it was due and, where there is
// one, the mark, as in "Stand-up|Tue Mar 7, 2000 9:00 AM|snoozed".
std::string Texts(ReminderWindow* window) {
    QStringList texts;
    for (QLabel* label : window->findChildren<QLabel*>()) texts << label->text();
    return texts.join('|').toStdString();
}

// Gives each test a home of its own. The directory holds no files until the test calls
// home_.Create, which lets a test choose its settings before any view reads them.
class DeskbarViewTest : public test_support::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(home_.IsValid());
    }
    void TearDown() override {
        // AlertWindows would count leftovers in the next test, so they are closed here, and the
        // pending events are run to let the closing finish.
        for (ReminderWindow* window : AlertWindows()) window->close();
        test_support::ProcessPending();
    }

    std::unique_ptr<Tocsinet_DeskBarView> MakeView() {
        // A QRect made from two points includes both corners, so (0, 0) to (16, 16) is 17 by 17
        // pixels. The settings must be in the home by now, as the view already knows its interval
        // and check mode once constructed.
        return std::make_unique<Tocsinet_DeskBarView>(QRect(QPoint(0, 0), QPoint(16, 16)),
                                                      home_.Dir().c_str());
    }

    test_support::AudioCapture capture_;
    RemindersHome home_;
};

TEST_F(DeskbarViewTest, FormsItsPathsBelowTheHomeDirectory) {
    ASSERT_TRUE(home_.Create());
    auto view = MakeView();
    EXPECT_EQ(view->objectName(), "Tocsinet");
    EXPECT_EQ(view->geometry(), QRect(0, 0, 17, 17));
    EXPECT_STREQ(view->HomeDirectory(), home_.Dir().c_str());
    EXPECT_EQ(std::string(view->SettingsPath()), home_.Dir() + "/Tocsinet.ini");
    // The help page is the program's own file, beside the build tree's executable.
    EXPECT_EQ(std::string(view->HelpPagePath()),
              RealPath(TOCSINET_BINARY_DIR) + "//help/Tocsinet.html");
    ASSERT_TRUE(view->RemindersDatabase());
    EXPECT_EQ(view->RemindersDatabase()->GetNumberOfActiveRecords(), 0);

    // Long homes are kept whole; one too long to hold is not cut short: no path at all.
    std::string deep = "/" + std::string(200, 'd') + "/" + std::string(200, 'e');
    // The path has 1 + 200 + 1 + 200 = 402 characters and must come back whole.
    Tocsinet_DeskBarView far(QRect(0, 0, 17, 17), deep.c_str());
    EXPECT_EQ(std::string(far.SettingsPath()), deep + "/Tocsinet.ini");
    // With the slash this is HOME_PATH_SIZE + 1 characters. A shortened path could name some other
    // directory, so the view is expected to hold empty strings instead.
    std::string tooLong = "/" + std::string(HOME_PATH_SIZE, 'x');
    Tocsinet_DeskBarView beyond(QRect(0, 0, 17, 17), tooLong.c_str());
    EXPECT_STREQ(beyond.SettingsPath(), "");
    EXPECT_STREQ(beyond.HomeDirectory(), "");
}

TEST_F(DeskbarViewTest, ArchiveAndInstantiateGiveTheSameView) {
    ASSERT_TRUE(home_.Create("SleepInterval=60\n"));
    auto view = MakeView();
    platform::Message archive;
    EXPECT_EQ(view->Archive(&archive, true), 0);
    QString value;
    // Index 1 asks for the second string stored under "class"; the calls without an index take the
    // first.
    ASSERT_TRUE(archive.FindString("class", &value, 1));
    EXPECT_EQ(value, "Tocsinet");
    ASSERT_TRUE(archive.FindString("add_on", &value));
    EXPECT_EQ(value, "application/x-vnd.Quillfen-Tocsinet");
    ASSERT_TRUE(archive.FindString("HomeDir", &value));
    EXPECT_EQ(value.toStdString(), home_.Dir());

    // Going through the flattened bytes shows that the archive needs nothing from the memory of
    // the view that wrote it.
    platform::Message travelled;
    ASSERT_TRUE(travelled.Unflatten(archive.Flatten()));
    std::unique_ptr<platform::DeskbarReplicant> rebuilt(
        Tocsinet_DeskBarView::Instantiate(travelled));
    auto* copy = dynamic_cast<Tocsinet_DeskBarView*>(rebuilt.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->objectName(), "Tocsinet");
    EXPECT_STREQ(copy->HomeDirectory(), view->HomeDirectory());
    EXPECT_STREQ(copy->SettingsPath(), view->SettingsPath());
    EXPECT_STREQ(copy->HelpPagePath(), view->HelpPagePath());
    EXPECT_EQ(copy->PulseInterval(), 60);
    EXPECT_TRUE(copy->RemindersDatabase());

    platform::Message other;
    // A mere beginning of the right name, so this fails if the class is compared by prefix instead
    // of in full.
    other.AddString("class", "Toc");
    other.AddString("HomeDir", QString::fromStdString(home_.Dir()));
    EXPECT_EQ(Tocsinet_DeskBarView::Instantiate(other), nullptr);

    // The host takes an archived home in full, or not at all.
    for (size_t length : {size_t(300), HOME_PATH_SIZE}) {
        platform::Message far;
        far.AddString("class", "Tocsinet");
        // The slash counts too, so the path is exactly length characters long. One of
        // HOME_PATH_SIZE characters is already refused: the limit itself is out of range.
        std::string dir = "/" + std::string(length - 1, 'h');
        far.AddString("HomeDir", QString::fromStdString(dir));
        std::unique_ptr<platform::DeskbarReplicant> farView(Tocsinet_DeskBarView::Instantiate(far));
        if (length < HOME_PATH_SIZE) {
            auto* whole = dynamic_cast<Tocsinet_DeskBarView*>(farView.get());
            ASSERT_TRUE(whole);
            EXPECT_EQ(whole->HomeDirectory(), dir);
        } else {
            EXPECT_EQ(farView, nullptr);
        }
    }

    // An archive without HomeDir is accepted, unlike one whose home is too long. The home is then
    // empty and the file names hang off the root, giving "/Tocsinet.ini".
    platform::Message homeless;
    homeless.AddString("class", "Tocsinet");
    std::unique_ptr<platform::DeskbarReplicant> rootView(
        Tocsinet_DeskBarView::Instantiate(homeless));
    auto* root = dynamic_cast<Tocsinet_DeskBarView*>(rootView.get());
    ASSERT_TRUE(root);
    EXPECT_STREQ(root->HomeDirectory(), "");
    EXPECT_STREQ(root->SettingsPath(), "/Tocsinet.ini");
}

// Values out of range fall back to 5 and are not clamped: 2148 gives 5, not 2147. At 1000000 to
// the second, 2147 makes 2147000000, which still fits a signed 32-bit integer (at most
// 2147483647), while 2148 would not.
TEST_F(DeskbarViewTest, SleepIntervalOutsideOneTo2147SecondsIsFive) {
    struct Case {
        const char* settings;
        int interval;
    } cases[] = {
        {"", 5},
        {"SleepInterval=60\n", 60},
        {"SleepInterval=1\n", 1},
        {"SleepInterval=2147\n", 2147},
        {"SleepInterval=\n", 5},
        {"SleepInterval=0\n", 5},
        {"SleepInterval=-3\n", 5},
        {"SleepInterval=2148\n", 5},
        {"SleepInterval=99999999999\n", 5},
        {"SleepInterval=soon\n", 5},
    };
    for (const Case& c : cases) {
        RemindersHome home;
        // The pulse has to be asked for, because a view that sleeps until the next occasion has a
        // PulseRate of 0 and a scheduler instead.
        ASSERT_TRUE(home.Create(std::string("CheckMode=pulse\n") + c.settings));
        Tocsinet_DeskBarView view(QRect(0, 0, 17, 17), home.Dir().c_str());
        EXPECT_EQ(view.PulseInterval(), c.interval) << c.settings;
        view.AttachedToWindow();
        // The cast comes before the multiplication so that the product is formed in 64 bits.
        EXPECT_EQ(view.PulseRate(), qint64(c.interval) * 1000000) << c.settings;
        EXPECT_EQ(view.Scheduler(), nullptr);
    }
}

// An unknown CheckMode counts as the default rather than as an error, so "Pulse!" sleeps until the
// next occasion; only the exact word "pulse" turns the pulse on.
TEST_F(DeskbarViewTest, SleepsUntilTheNextOccasionUnlessThePulseIsAskedFor) {
    struct Case {
        const char* settings;
        CheckMode mode;
    } cases[] = {
        {"", CheckMode::NextOccasion},
        {"CheckMode=next\n", CheckMode::NextOccasion},
        {"CheckMode=Pulse!\n", CheckMode::NextOccasion},
        {"CheckMode=pulse\n", CheckMode::Pulse},
    };
    for (const Case& c : cases) {
        RemindersHome home;
        ASSERT_TRUE(home.Create(c.settings));
        Tocsinet_DeskBarView view(QRect(0, 0, 17, 17), home.Dir().c_str());
        EXPECT_EQ(view.Checking(), c.mode) << c.settings;
        // The mode is settled at construction, but the pulse or the scheduler starts only here,
        // and just one of the two: a rate other than 0 goes with a null Scheduler and the other
        // way round.
        view.AttachedToWindow();
        EXPECT_EQ(view.PulseRate() != 0, c.mode == CheckMode::Pulse) << c.settings;
        EXPECT_EQ(view.Scheduler() != nullptr, c.mode == CheckMode::NextOccasion) << c.settings;
    }
}

TEST_F(DeskbarViewTest, DueRemindersAreWrittenBackThenEachGetsItsWindow) {
    ASSERT_TRUE(home_.Create());
    // The check is made at 9:30, so the reminders of 9:00 and 9:15 are due and the one of 10:00 is
    // not. The undue one sits between them in the file, which shows that the check goes on past
    // it.
    long standUp = home_.Add(FREQ_DAILY, 9, 0, "Stand-up");
    long later = home_.Add(FREQ_DAILY, 10, 0, "Later");
    long rent = home_.Add(FREQ_MONTHLY, 9, 15, "Rent", 7);
    auto view = MakeView();

    // When each window shows, its reminder is already marked as fired in the file.
    std::vector<int> markedWhenShown;
    QList<ReminderWindow*> shown;  // in the order they came up
    // Runs inside the call that shows the window, before the check can go on, so reading the file
    // here catches its state at that very moment. Looking after CheckReminders returns could not
    // tell whether the mark or the window came first.
    std::function<bool(QObject*, QEvent*)> onShow = [&](QObject* object, QEvent* event) {
        if (event->type() == QEvent::Show && qobject_cast<ReminderWindow*>(object)) {
            shown << static_cast<ReminderWindow*>(object);
            // The sum tells the stages apart: 0 with nothing marked, 7 with only the daily
            // reminder marked, 10 with both.
            markedWhenShown.push_back(home_.Read(standUp).LastDayDone +
                                      home_.Read(rent).LastDayDone);
        }
        // True would swallow the event and keep it from its window.
        return false;
    };
    struct Filter : QObject {
        std::function<bool(QObject*, QEvent*)>* handler;
        bool eventFilter(QObject* o, QEvent* e) override { return (*handler)(o, e); }
    } filter;
    filter.handler = &onShow;
    qApp->installEventFilter(&filter);

    struct tm now = March7(9, 30);
    view->CheckReminders(&now);
    // The filter refers to locals of this test, so it is taken off as soon as the check is over.
    qApp->removeEventFilter(&filter);

    ASSERT_EQ(AlertWindows().size(), 2);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0]->windowTitle(), "Tocsinet");
    EXPECT_EQ(shown[1]->windowTitle(), "Tocsinet");
    // The text gives the moment the reminder was due, 9:00, and not the moment of the check, 9:30.
    EXPECT_EQ(Texts(shown[0]), "Stand-up|Tue Mar 7, 2000 9:00 AM");
    EXPECT_EQ(Texts(shown[1]), "Rent|Tue Mar 7, 2000 9:15 AM");
    // What LastDayDone holds depends on the frequency: a daily reminder stores the day of the
    // month, here 7, a monthly one the month, here 3, and 0 is left in one that has not fired.
    EXPECT_EQ(home_.Read(standUp).LastDayDone, 7);
    EXPECT_EQ(home_.Read(rent).LastDayDone, 3);
    EXPECT_EQ(home_.Read(later).LastDayDone, 0);
    ASSERT_EQ(markedWhenShown.size(), 2u);
    EXPECT_EQ(markedWhenShown[0], 7 + 0);  // stand-up written, rent not reached yet
    EXPECT_EQ(markedWhenShown[1], 7 + 3);
    ASSERT_TRUE(capture_.WaitUntilIdle(5000, 2));  // each one beeped

    // The next check on the same occasion finds them fired already.
    view->CheckReminders(&now);
    EXPECT_EQ(AlertWindows().size(), 2);
}

TEST_F(DeskbarViewTest, PulseShowsTheActiveIconWhileItChecks) {
    ASSERT_TRUE(home_.Create());
    home_.Add(FREQ_DAILY, 0, 0, "Any time");
    auto view = MakeView();
    const QRgb dark = platform::SystemColorTable()[45];
    const QRgb face = platform::SystemColorTable()[250];
    std::vector<QRgb> drawn;  // the disc's pixel (10, 10) at each direct repaint
    std::vector<int> windowsWhenDrawn;
    // The signal arrives while Pulse is still running, so each entry records the icon and the
    // number of alerts at that exact step.
    QObject::connect(view.get(), &platform::DeskbarReplicant::DrawRequested, [&] {
        QImage image(view->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // DrawChildren alone leaves out the widget's background, so pixels the view does not paint
        // stay transparent.
        view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        drawn.push_back(image.pixel(10, 10));
        windowsWhenDrawn.push_back(int(AlertWindows().size()));
    });
    QElapsedTimer shown;
    // Started before Pulse, so the measured time covers at least the whole time the active icon
    // was up and the lower bound below holds on a slow machine too.
    shown.start();
    view->Pulse();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], dark);
    EXPECT_TRUE(view->IsActive()) << "the tray gets to paint it before it goes";
    // The return to the inactive icon comes from the event loop and not from Pulse itself, so the
    // test has to let events run.
    ASSERT_TRUE(test_support::WaitUntil([&] { return drawn.size() == 2; }));
    EXPECT_GE(shown.elapsed(), ACTIVE_ICON_MS);
    EXPECT_EQ(drawn[1], face);
    EXPECT_EQ(windowsWhenDrawn, std::vector<int>({0, 1}));  // the check ran in between
    EXPECT_FALSE(view->IsActive());
}

// The tray gets one of two icons made at construction, whatever the number of checks:
// nothing is drawn per check, and each is the face at every tray size.
TEST_F(DeskbarViewTest, TheTrayIconsAreMadeOnceAtEveryTraySize) {
    ASSERT_TRUE(home_.Create());
    auto view = MakeView();
    // A cacheKey belongs to the icon's contents and is shared by its copies, so equal keys mean
    // the same icon handed out again and not one drawn to look alike.
    const qint64 inactive = view->TrayIcon().cacheKey();
    std::vector<qint64> handed;
    QObject::connect(view.get(), &platform::DeskbarReplicant::DrawRequested,
                     [&] { handed.push_back(view->TrayIcon().cacheKey()); });
    for (int i = 0; i < 3; ++i) {
        view->Pulse();
        // Each pulse must be back at the inactive icon before the next begins, or the strict
        // alternation tested below would not hold.
        ASSERT_TRUE(test_support::WaitUntil([&] { return !view->IsActive(); }));
    }
    // Three pulses with two repaints each. Even positions hold the active icon, odd ones the
    // inactive icon, so position 4 must match position 0 and position 5 must match position 1.
    ASSERT_EQ(handed.size(), 6u);
    for (size_t i = 0; i < handed.size(); ++i) {
        EXPECT_EQ(handed[i] == inactive, i % 2 == 1) << i;
        EXPECT_EQ(handed[i], handed[i % 2]) << "the same two icons every time";
    }
    const QIcon icon = view->TrayIcon();
    const QImage face = platform::Bitmap(InactiveIconBits, 16, 16).Image();
    for (int size : platform::TrayIconSizes()) {
        // Both sides are brought to ARGB32 because QImage comparison takes the format into account
        // as well as the pixels.
        EXPECT_EQ(
            icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32),
            platform::CrispImage(face, size))
            << size;
    }
}

// Any window titled as the editor is: the pulse's check runs all the same.
TEST_F(DeskbarViewTest, ThePulseChecksWhileTheEditorIsOpen) {
    ASSERT_TRUE(home_.Create());
    long record = home_.Add(FREQ_DAILY, 0, 0, "Any time");
    auto view = MakeView();
    int repaints = 0;
    QObject::connect(view.get(), &platform::DeskbarReplicant::DrawRequested, [&] { ++repaints; });
    QPointer<platform::Window> editor =
        new platform::Window(QRect(0, 0, 100, 100), "Tocsinet editor");
    // The view did not open this window; EditorActive finds it all the same.
    EXPECT_EQ(view->EditorActive(), editor.data());
    view->Pulse();
    EXPECT_GT(repaints, 0) << "the active icon";
    // No events are run in between: the check happens within Pulse, and only the return to the
    // inactive icon waits for a timer.
    EXPECT_EQ(AlertWindows().size(), 1);
    EXPECT_NE(home_.Read(record).LastDayDone, 0);
    editor->close();
    test_support::ProcessPending();
    EXPECT_EQ(view->EditorActive(), nullptr);
}

TEST_F(DeskbarViewTest, ThePulseRunsTheCheckEverySleepInterval) {
    ASSERT_TRUE(home_.Create("SleepInterval=1\n"));
    // This test goes by the real clock, and a daily reminder of 0:00 is due whatever the time of
    // day, so it fires at the first check.
    long record = home_.Add(FREQ_DAILY, 0, 0, "Any time");
    auto view = MakeView();
    view->AttachedToWindow();
    ASSERT_TRUE(test_support::WaitUntil([] { return AlertWindows().size() == 1; }, 10000));
    time_t clock = time(nullptr);
    struct tm today;
    localtime_r(&clock, &today);
    EXPECT_EQ(home_.Read(record).LastDayDone, today.tm_mday);
}

// The cases are no file, an empty file and a file of plain text. None of them may be turned into a
// database, neither by a check nor when the view goes away.
TEST_F(DeskbarViewTest, AMissingOrDamagedDatabaseHoldsNoReminders) {
    for (const char* content :
         {static_cast<const char*>(nullptr), "", "no database at all, just text"}) {
        RemindersHome home;
        if (content) {
            FILE* file = std::fopen(home.File("Tocsinet.db").c_str(), "w");
            ASSERT_TRUE(file);
            std::fputs(content, file);
            std::fclose(file);
        }
        {
            // The view lives in a block of its own because its destructor compacts the database;
            // the files are examined only after that has had its chance to change them.
            Tocsinet_DeskBarView view(QRect(0, 0, 17, 17), home.Dir().c_str());
            struct tm now = March7(12, 0);
            view.CheckReminders(&now);
            view.Pulse();
            EXPECT_TRUE(AlertWindows().isEmpty());
        }
        // These patterns match copies made next to the database while it is rewritten; none may
        // stay behind.
        EXPECT_TRUE(
            QDir(QString::fromStdString(home.Dir()))
                .entryList({"Tocsinet.db.new.*", "Tocsinet.db.bak.*"}, QDir::System | QDir::Files)
                .isEmpty());
        if (!content) {
            EXPECT_FALSE(QFile::exists(QString::fromStdString(home.File("Tocsinet.db"))))
                << "the reminders file is never created";
        } else {
            FILE* file = std::fopen(home.File("Tocsinet.db").c_str(), "r");
            ASSERT_TRUE(file);
            // Larger than the longest content above, so bytes added at the end would show up in
            // the comparison.
            char kept[64] = {};
            size_t length = std::fread(kept, 1, sizeof kept - 1, file);
            std::fclose(file);
            EXPECT_EQ(std::string(kept, length), content);  // not touched
        }
    }
}

// Gives the bytes as they are, zero bytes included. A file that cannot be opened gives the same
// empty string as an empty file.
std::string FileBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    // Moves on by one character only, so overlapping matches count: "aa" occurs twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Marks cannot be written to a read-only file, so a due reminder would fire at every check:
// the check says so once and fires nothing; once the file can be written, reminders fire.
TEST_F(DeskbarViewTest, AReadOnlyFileIsReportedOnceAndFiresNothingUntilItIsWritable) {
    ASSERT_TRUE(home_.Create());
    const long standUp = home_.Add(FREQ_DAILY, 9, 0, "Stand-up");
    const std::string path = home_.File("Tocsinet.db");
    const std::string before = FileBytes(path);
    qputenv("TOCSINET_MESSAGES_TO_STDERR", "1");  // a message box would wait for a click
    struct tm now = March7(9, 30);
    {
        // The counter is global, so it is reset here. It must still be 0 after the checks: the
        // view has to find out that the file is read-only without trying to write to it.
        readOnlyWrites = 0;
        const SCOPED_FILE_OPS readOnly(&ReadOnlyFileOps);
        auto view = MakeView();
        testing::internal::CaptureStderr();
        // Four checks and then a pulse make five chances to report, against exactly one message
        // expected.
        for (int check = 0; check < 4; ++check) view->CheckReminders(&now);
        view->Pulse();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Occurrences(
                      said, "Tocsinet cannot mark reminders as fired: " + path +
                                " is read-only. No reminder fires until it can be written again."),
                  1u)
            << said;
        EXPECT_TRUE(AlertWindows().isEmpty());
        EXPECT_EQ(readOnlyWrites, 0);
        EXPECT_EQ(FileBytes(path), before);

        // The file becomes writable while the host runs: the next check fires.
        SetFileOps(nullptr);
        testing::internal::CaptureStderr();
        view->CheckReminders(&now);
        const std::string later = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Occurrences(later, "cannot mark reminders"), 0u) << later;
        EXPECT_EQ(AlertWindows().size(), 1);
        EXPECT_EQ(home_.Read(standUp).LastDayDone, 7);
    }
    qunsetenv("TOCSINET_MESSAGES_TO_STDERR");
}

TEST_F(DeskbarViewTest, DestroyingTheViewCompactsTheDatabase) {
    ASSERT_TRUE(home_.Create());
    home_.Add(FREQ_DAILY, 23, 0, "Gone");
    home_.Add(FREQ_DAILY, 23, 30, "Kept");
    auto view = MakeView();
    // Delete only marks the slot, which is why the header still counts 2 records while the view
    // lives.
    ASSERT_EQ(view->RemindersDatabase()->Delete(0), 0);
    EXPECT_EQ(home_.SlotCount(), 2);
    view.reset();
    EXPECT_EQ(home_.SlotCount(), 1);
    // Compacting moves "Kept" from record 1 to record 0, so record numbers taken before a view is
    // destroyed must not be used afterwards.
    EXPECT_STREQ(home_.Read(0).Message, "Kept");
}

// Left to its scheduler, the view checks at once, sets its timer to the earliest next
// occasion, and checks again as soon as another program changes the file, also while the
// editor is open.
TEST_F(DeskbarViewTest, ChecksAtTheNextOccasionAndWhenTheFileOrTheEditorChanges) {
    ASSERT_TRUE(home_.Create());
    home_.Add(FREQ_DAILY, 0, 0, "Any time");
    home_.Add(FREQ_DAILY, 23, 59, "Late");
    home_.Add(FREQ_WEEKLY, 12, 0, "Weekly", 3);
    auto view = MakeView();
    view->AttachedToWindow();
    ASSERT_TRUE(view->Scheduler());
    ASSERT_TRUE(test_support::WaitUntil([] { return AlertWindows().size() == 1; }));
    time_t now = time(nullptr);
    // Worked out only once the first alert is up: by then the fired reminder carries its mark in
    // the file, and its next occasion is no longer today. Consider then sees the same data the
    // scheduler planned from.
    EarliestOccasion expected(now);
    for (long record = 0; record < 3; ++record) expected.Consider(home_.Read(record));
    EXPECT_EQ(view->Scheduler()->PlannedMoment(), expected.Moment());
    EXPECT_GT(view->Scheduler()->PlannedMoment(), now);

    QElapsedTimer seen;
    seen.start();
    home_.Add(FREQ_DAILY, 0, 0, "Added by another program");
    // The next planned occasion may be hours away, so an alert within a second can only come from
    // noticing the change to the file.
    ASSERT_TRUE(test_support::WaitUntil([] { return AlertWindows().size() == 2; }, 1000));
    EXPECT_LT(seen.elapsed(), 1000);

    view->OnEdit();
    // A QPointer turns null when the window is deleted, which lets the test wait for the actual
    // deletion and not just for the closing.
    QPointer<platform::Window> editor = view->EditorActive();
    ASSERT_TRUE(editor);
    home_.Add(FREQ_DAILY, 0, 0, "Added while the editor is open");
    ASSERT_TRUE(test_support::WaitUntil([] { return AlertWindows().size() == 3; }, 1000));
    editor->close();
    ASSERT_TRUE(test_support::WaitUntil([&] { return editor.isNull(); }));
    EXPECT_EQ(view->EditorDatabase(), nullptr) << "the editor's database went with it";
}

// Another program (tocsinet-db, say) changes the file while the tray runs: its reminders
// fire, and compacting keeps them instead of writing back the view's old copy.
TEST_F(DeskbarViewTest, FollowsChangesOtherProgramsMakeToTheFile) {
    ASSERT_TRUE(home_.Create());
    home_.Add(FREQ_DAILY, 8, 0, "Before");
    auto view = MakeView();
    struct tm now = March7(9, 0);
    view->CheckReminders(&now);
    ASSERT_EQ(AlertWindows().size(), 1);

    // The number returned is 1 because one record was there before. The view read the file when it
    // held only that record.
    ASSERT_EQ(home_.Add(FREQ_DAILY, 8, 30, "Added meanwhile"), 1);
    // The moment is the same, so the reminder already marked stays quiet and only the new one adds
    // an alert.
    view->CheckReminders(&now);
    ASSERT_EQ(AlertWindows().size(), 2);
    EXPECT_EQ(home_.Read(1).LastDayDone, 7);

    // No check follows this addition, so compacting at destruction is the first time the view
    // could meet the record, and also its chance to lose it.
    ASSERT_EQ(home_.Add(FREQ_DAILY, 23, 0, "Added later"), 2);
    view.reset();
    EXPECT_EQ(home_.SlotCount(), 3);
    EXPECT_STREQ(home_.Read(2).Message, "Added later");
}

// Snoozed, an alert comes back marked "snoozed" at its moment, also in a new view (the
// program ended and started again); the file keeps it until then.
// An edit written in place (the editor's, say) that leaves the file's stamp as it was (all
// within one tick of the file system's clock): the next check reads the edit, not the copy
// it read before, and does not write that old copy back with its firing mark.
TEST_F(DeskbarViewTest, EachCheckReadsTheFileAsItIsNow) {
    ASSERT_TRUE(home_.Create());
    home_.Add(FREQ_DAILY, 8, 0, "Before");
    home_.Add(FREQ_DAILY, 6, 0, "Early");
    auto view = MakeView();
    struct tm now = March7(7, 0);
    view->CheckReminders(&now);  // fires and writes "Early" only
    now = March7(7, 30);
    view->CheckReminders(&now);  // reads both again and writes nothing
    ASSERT_EQ(AlertWindows().size(), 1);

    // Taken before the edit, so that the times can be put back afterwards.
    struct stat before;
    ASSERT_EQ(stat(home_.File("Tocsinet.db").c_str(), &before), 0);
    REMINDER_DATA edited = home_.Read(0);
    std::strcpy(edited.Message, "Edited");
    {
        DATABASE other(home_.File("Tocsinet.db").c_str());
        // Closing this database at the end of the block makes sure that nothing touches the file
        // after its times are restored.
        ASSERT_EQ(other.Write(0, &edited), 0);
    }
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    // The access and modification times are now those from before the edit. A view that trusted
    // the modification time would take its old copy for current and fire "Before".
    ASSERT_EQ(utimensat(AT_FDCWD, home_.File("Tocsinet.db").c_str(), times, 0), 0);

    now = March7(9, 0);
    view->CheckReminders(&now);
    const QList<ReminderWindow*> alerts = AlertWindows();
    // The alert for "Early" is still open, so the second one is the reminder just edited. Their
    // order is unspecified, hence the search through both.
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_TRUE(std::any_of(alerts.begin(), alerts.end(), [](ReminderWindow* w) {
        return Texts(w).find("Edited") != std::string::npos;
    }));
    EXPECT_STREQ(home_.Read(0).Message, "Edited");
    // Both must be in the same record: the mark of this firing, and the edited message that
    // writing back an old copy would have undone.
    EXPECT_EQ(home_.Read(0).LastDayDone, 7);
}

TEST_F(DeskbarViewTest, ASnoozeOutlivesTheViewAndComesBackMarkedSnoozed) {
    ASSERT_TRUE(home_.Create("SnoozeMinutes=1\n"));
    home_.Add(FREQ_DAILY, 9, 0, "Stand-up");
    // Static because the lambda given to SetClock captures nothing and can therefore not reach an
    // ordinary local variable.
    static time_t clock;  // the moment the user snoozes
    struct tm now = March7(9, 30);
    clock = mktime(&now);
    {
        auto view = MakeView();
        view->Alerts()->SetClock([] { return clock; });
        view->CheckReminders(&now);
        ASSERT_EQ(AlertWindows().size(), 1);
        QPointer<ReminderWindow> alert = AlertWindows().front();
        // One minute from the clock set above, 9:30, so the alert is to return at 9:31.
        alert->Snooze(1);
        test_support::ProcessPending();
        EXPECT_FALSE(alert);
    }
    // Checked after the view is gone: the snooze now exists only on disk.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(home_.File("Tocsinet.snooze"))));

    // This view shares no memory with the first, so the snooze it brings back must come from the
    // home. CheckAt at 9:30:59 returns the moment of the next check, 9:31:00.
    auto view = MakeView();
    // The host wakes for the snooze, long before the reminder's next occasion tomorrow.
    EXPECT_EQ(view->CheckAt(clock + 59), clock + 60);
    EXPECT_TRUE(AlertWindows().isEmpty());
    struct tm due = March7(9, 31);
    view->CheckReminders(&due);
    ASSERT_EQ(AlertWindows().size(), 1);
    // The text keeps the original occasion, 9:00, and not the 9:31 at which the snooze ran out.
    EXPECT_EQ(Texts(AlertWindows().front()), "Stand-up|Tue Mar 7, 2000 9:00 AM|snoozed");
    view->CheckReminders(&due);
    EXPECT_EQ(AlertWindows().size(), 1);  // once
}

// A one-time reminder on a given day of 2000, never fired.
long AddOnce(RemindersHome& home, int month, int day, int hour, int minute, const char* message) {
    // Add takes no date, so the record is first appended with day, month and year at 0, then read
    // back, dated and written over the same slot. This must be done before a view checks the home.
    long number = home.Add(FREQ_DATE, hour, minute, message);
    REMINDER_DATA reminder = home.Read(number);
    reminder.Day = int8_t(day);
    reminder.Month = int8_t(month);
    reminder.Year = 2000;
    DATABASE database(home.File("Tocsinet.db").c_str());
    return database.Write(number, &reminder) == 0 ? number : -1;
}

// The texts of the open alerts, sorted.
std::vector<std::string> AlertTexts() {
    std::vector<std::string> texts;
    for (ReminderWindow* window : AlertWindows()) texts.push_back(Texts(window));
    // Orders by text and not by time: for one message, "Thu Mar 9" comes before "Tue Mar 7" and
    // "Wed Mar 8".
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Takes a copy because mktime rewrites its argument, so callers can pass a temporary and keep
// their own value unchanged.
time_t Clock(struct tm moment) { return mktime(&moment); }

// The host was ended on the 7th before 10:00 and started again on the 9th at noon: the
// daily 10:00 of each day in between comes, marked missed, and is marked fired.
TEST_F(DeskbarViewTest, AfterARestartWhatFellDueMeanwhileComesAsMissed) {
    ASSERT_TRUE(home_.Create());
    long standUp = home_.Add(FREQ_DAILY, 10, 0, "Stand-up");
    {
        auto view = MakeView();
        struct tm before = March7(9, 30);
        view->CheckReminders(&before);
        before.tm_sec = 30;  // within the minute: recorded when the host ends
        view->CheckReminders(&before);
        EXPECT_TRUE(AlertWindows().isEmpty());
    }
    auto view = MakeView();
    // The second check came in the same minute as the first, yet the new view knows of its 30
    // seconds, so the later moment reached the disk when the first view ended.
    EXPECT_EQ(view->CatchUp()->LastCheck(), Clock(March7(9, 30)) + 30);
    struct tm later = March7(12, 0);
    later.tm_mday = 9;
    view->CheckReminders(&later);
    // Between Mar 7, 9:30:30 and Mar 9, 12:00 the time 10:00 passed three times. The one of the
    // 9th is marked missed as well, since it too fell due while no view was running.
    EXPECT_EQ(AlertTexts(), std::vector<std::string>({"Stand-up|Thu Mar 9, 2000 10:00 AM|missed",
                                                      "Stand-up|Tue Mar 7, 2000 10:00 AM|missed",
                                                      "Stand-up|Wed Mar 8, 2000 10:00 AM|missed"}));
    // With several occasions caught up at once, the mark left is that of the latest, the 9th.
    EXPECT_EQ(home_.Read(standUp).LastDayDone, 9);
}

TEST_F(DeskbarViewTest, WithoutARecordOneTimeRemindersFromThePastComeAsMissed) {
    for (const char* setting : {"", "CatchUpDays=0\n"}) {
        SCOPED_TRACE(setting);
        RemindersHome home;
        ASSERT_TRUE(home.Create(setting));
        long dentist = AddOnce(home, 3, 6, 14, 30, "Dentist");
        // Seven days before Mar 7, 12:00 is Feb 29, 12:00, as 2000 is a leap year. Feb 28 lies
        // before that, while Mar 6 lies within.
        long longAgo = AddOnce(home, 2, 28, 9, 0, "Long ago");  // before the 7 days
        home.Add(FREQ_DAILY, 9, 0, "Stand-up");
        home.Add(FREQ_DAILY, 8, 0, "Fired yesterday");
        REMINDER_DATA fired = home.Read(3);
        // A daily reminder marked with 6 has fired on the 6th and is due again on the 7th, so it
        // must come as an ordinary alert.
        fired.LastDayDone = 6;
        // The temporary database is destroyed at the end of this statement, so the file is closed
        // before the view opens it.
        DATABASE(home.File("Tocsinet.db").c_str()).Write(3, &fired);
        {
            Tocsinet_DeskBarView view(QRect(0, 0, 17, 17), home.Dir().c_str());
            struct tm now = March7(12, 0);
            view.CheckReminders(&now);
            if (setting[0] == '\0') {
                // Without a record of an earlier check, what fell due today comes unmarked
                // although it is hours late; only the reminder from the day before is called
                // missed.
                EXPECT_EQ(AlertTexts(),
                          std::vector<std::string>({"Dentist|Mon Mar 6, 2000 2:30 PM|missed",
                                                    "Fired yesterday|Tue Mar 7, 2000 8:00 AM",
                                                    "Stand-up|Tue Mar 7, 2000 9:00 AM"}));
                // The mark is the day of the occasion, 6, and not the day of the check, 7.
                EXPECT_EQ(home.Read(dentist).LastDayDone, 6);
            } else {
                // With 0 days to catch up, the past one-time reminder is passed over and its
                // LastDayDone stays 0, while today's reminders fire as usual.
                EXPECT_EQ(AlertTexts(),
                          std::vector<std::string>({"Fired yesterday|Tue Mar 7, 2000 8:00 AM",
                                                    "Stand-up|Tue Mar 7, 2000 9:00 AM"}));
                EXPECT_EQ(home.Read(dentist).LastDayDone, 0);
            }
            EXPECT_EQ(home.Read(longAgo).LastDayDone, 0);
            for (ReminderWindow* window : AlertWindows()) window->close();
            test_support::ProcessPending();
        }
        // The record of the last check is kept under both settings, so turning off catching up
        // does not stop it from being written.
        EXPECT_TRUE(QFile::exists(QString::fromStdString(home.File("Tocsinet.check"))));
    }
}

// A check that comes long after the next one was due (the machine slept) catches up; one
// within two SleepIntervals (5 s each) of it does not.
TEST_F(DeskbarViewTest, ACheckLongAfterItsMomentCatchesUp) {
    ASSERT_TRUE(home_.Create());
    home_.Add(FREQ_DAILY, 10, 0, "Ten");
    home_.Add(FREQ_DAILY, 11, 0, "Eleven");
    home_.Add(FREQ_DAILY, 23, 0, "Eleven at night");
    auto view = MakeView();
    // CheckAt returns the moment of the next check, and the view measures the lateness of the
    // following call against it.
    EXPECT_EQ(view->CheckAt(Clock(March7(9, 0))), Clock(March7(10, 0)));
    // Ten seconds late is exactly two intervals of 5 s and still counts as on time, so "Ten" comes
    // without the mark.
    EXPECT_EQ(view->CheckAt(Clock(March7(10, 0)) + 10), Clock(March7(11, 0)));
    EXPECT_EQ(AlertTexts(), std::vector<std::string>({"Ten|Tue Mar 7, 2000 10:00 AM"}));
    for (ReminderWindow* window : AlertWindows()) window->close();
    test_support::ProcessPending();

    // Asleep from before 11:00 until 14:00.
    EXPECT_EQ(view->CheckAt(Clock(March7(14, 0))), Clock(March7(23, 0)));
    EXPECT_EQ(AlertTexts(), std::vector<std::string>({"Eleven|Tue Mar 7, 2000 11:00 AM|missed"}));
}

// A check fires only what fell due on its own day. One that comes after midnight, however
// soon (a long SleepInterval, a short sleep), catches up the evening before.
TEST_F(DeskbarViewTest, TheFirstCheckOfADayCatchesUpTheEveningBefore) {
    struct Case {
        const char* what;
        bool pulse;
    } cases[] = {{"sleeping until the next occasion", false}, {"the pulse", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemindersHome home;
        // Two intervals make 1200 s here, so a check 6 minutes late is not late enough to catch up
        // by that rule. Only the change of day can bring back the evening's reminder.
        ASSERT_TRUE(home.Create("SleepInterval=600\n"));
        long late = home.Add(FREQ_DAILY, 23, 59, "Late");
        home.Add(FREQ_DAILY, 0, 2, "Early");
        Tocsinet_DeskBarView view(QRect(0, 0, 17, 17), home.Dir().c_str());
        auto dismissAll = [] {
            for (ReminderWindow* window : AlertWindows()) window->close();
            test_support::ProcessPending();
        };
        struct tm evening = March7(23, 55);
        struct tm morning = March7(24, 5);  // Wed Mar 8, 00:05
        if (c.pulse) {
            // CheckReminders is called directly, so this case has no planned moment to be late for
            // and must notice the new day by itself.
            view.CheckReminders(&evening);
            dismissAll();
            view.CheckReminders(&morning);
        } else {
            ASSERT_EQ(view.CheckAt(Clock(evening)), Clock(March7(23, 59)));
            dismissAll();
            view.CheckAt(Clock(morning));  // 6 minutes late, within two SleepIntervals
        }
        // "Early" fell due on the day of the check, at 0:02, and is an ordinary alert; "Late"
        // belongs to the 7th and is marked missed.
        EXPECT_EQ(AlertTexts(), std::vector<std::string>({"Early|Wed Mar 8, 2000 12:02 AM",
                                                          "Late|Tue Mar 7, 2000 11:59 PM|missed"}));
        // The mark is 7 although the check ran on the 8th. A mark of 8 would make the reminder
        // look done for the coming evening too.
        EXPECT_EQ(home.Read(late).LastDayDone, 7);
        dismissAll();
        // Ten minutes later on the same day, with both reminders marked and the alerts closed,
        // nothing may come up again.
        morning.tm_min = 15;
        view.CheckReminders(&morning);
        EXPECT_TRUE(AlertWindows().isEmpty()) << "once";
    }
}

}  // namespace
