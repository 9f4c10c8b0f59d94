/*
 * Drives the alert window as a user meets it and checks its geometry, rendered pixels, sound and
 * snooze choices. The fixture's Open() builds a window from a settings file and a message, and the
 * window's callback appends each choice to snoozes_. An AudioCapture is created before the windows
 * in each test, because a window starts its sound when it opens. Windows also affect each other: a
 * new one is placed relative to those still open, so tests that compare positions depend on which
 * windows were closed before.
 */
#include "reminders/reminder_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <fstream>
#include <functional>

#include "platform/support/audio_capture.h"
#include "platform/support/gui_application.h"
#include "platform/system_colors.h"
#include "reminders/alert_text.h"
#include "reminders/image_view.h"
#include "reminders/snooze_choice.h"
#include "support/temp_dir.h"
#include "util/drawing_helpers.h"

namespace {

using test_support::AudioCapture;

// A sample takes two bytes, so the whole file is heard as 3200 bytes. At 8000 samples a second it
// lasts 0.2 seconds, which keeps the tests that wait for its end short.
constexpr int kSamples = 1600;
constexpr const char* kDateLine = "Tue Mar 7, 2000 9:30 AM";

// Closing a window also destroys it, so the fixture never deletes one. It keeps QPointers, which
// turn null when their window goes, and can therefore tell the windows a test has already closed
// from those still open.
class ReminderWindowTest : public test_support::GuiTest {
protected:
    // A failed ASSERT here keeps the test body from running, so a WAV file that could not be
    // written is reported once, not as a puzzling sound failure.
    void SetUp() override {
        GuiTest::SetUp();
        wav_ = dir_.File("alarm.wav");
        ASSERT_TRUE(test_support::WriteWav(wav_, test_support::TestSamples(kSamples)));
    }

    // Every call writes the same file afresh, so settings from an earlier call do not linger. The
    // stream is a temporary that closes at the end of its statement, which puts the text on disk
    // before a window reads it. Empty lines leave just the section heading, and the defaults
    // apply.
    std::string WriteSettings(const std::string& lines) {
        std::string path = dir_.File("Tocsinet.ini");
        std::ofstream(path) << "[GENERAL]\n" << lines;
        return path;
    }

    // A window shown as the due check makes it, its snooze choices noted in snoozes_;
    // closed and gone when the test ends.
    ReminderWindow* Open(const std::string& iniPath, const char* message = "Stand-up",
                         ALERT_KIND kind = ALERT_ON_TIME) {
        // The callback holds a pointer to the fixture, so a window must not outlive the test;
        // TearDown closes those still open.
        auto* window = new ReminderWindow("Tocsinet", message, kDateLine, iniPath.c_str(), kind,
                                          [this](int choice) { snoozes_.push_back(choice); });
        opened_.push_back(window);
        return window;
    }

    // Pending events are processed after closing, while snoozes_ and the temporary directory still
    // exist, so a window finishing its work late does not reach into a destroyed fixture.
    void TearDown() override {
        for (QPointer<ReminderWindow>& window : opened_) {
            if (window) window->close();
        }
        test_support::ProcessPending();
    }

    // The labels come in the order they were added: the message, the date line and, on a late
    // alert, the word that says why. Tests index this list, so adding a label in between changes
    // what they check.
    static QList<QLabel*> Lines(QWidget* box) { return box->findChildren<QLabel*>(); }

    // Direct children only, because QLabel is itself a QFrame and a deeper search would return the
    // lines inside the box too. Gives null unless there is exactly one such frame.
    static QWidget* Box(QWidget* window) {
        auto boxes = window->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly);
        return boxes.size() == 1 ? boxes.front() : nullptr;
    }

    // Searches by visible text and by the common base class, since Snooze is a QToolButton. Gives
    // null when no button has that text.
    static QAbstractButton* Button(QWidget* window, const char* text) {
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            if (button->text() == text) return button;
        return nullptr;
    }

    TempDir dir_;
    std::string wav_;
    // What the callback received, in order: minutes, or SNOOZE_TOMORROW. It stays empty when an
    // alert is merely dismissed.
    std::vector<int> snoozes_;
    std::vector<QPointer<ReminderWindow>> opened_;
};

// Fixes the layout of an on-time alert with a one-line message in exact pixels. The window is 90
// high but its top lies just 30 above the screen's centre, so the upper 60 pixels are centred and
// the snooze row hangs below them.
TEST_F(ReminderWindowTest, ShowsIconMessageAndDateLineCentredAboveOtherWindows) {
    AudioCapture capture;
    ReminderWindow* window = Open(WriteSettings("BackgroundColor=0 128 255\n"));
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Tocsinet");
    QPointF center = GetScreenCenter();
    // The 300 x 60 of the message and date line, and the snooze row below them.
    EXPECT_EQ(window->geometry(), QRect(int(center.x()) - 150, int(center.y()) - 30, 300, 90));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());  // not resizable
    // A floating window with a close box only: no minimise, no maximise.
    const Qt::WindowFlags flags = window->windowFlags();
    // Window types share bits, so the type is masked out and compared whole; testing for the
    // Qt::Tool bit pattern alone would also let other types partly match.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    auto* icon = window->findChild<ImageView*>();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->geometry(), QRect(0, 0, 61, 61));
    QWidget* box = Box(window);
    ASSERT_TRUE(box);
    // A QRect made of two points includes both corners, so this box is 236 wide and 51 high.
    EXPECT_EQ(box->geometry(), QRect(QPoint(60, 5), QPoint(295, 55)));

    QList<QLabel*> lines = Lines(box);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0]->text(), "Stand-up");
    // Label positions are relative to the box. The message line runs from 2 to 24, 23 pixels high,
    // and the date line starts right below it at 25.
    EXPECT_EQ(lines[0]->geometry(), QRect(QPoint(2, 2), QPoint(233, 24)));
    EXPECT_TRUE(lines[0]->font().bold());
    EXPECT_EQ(lines[1]->text(), kDateLine);
    EXPECT_EQ(lines[1]->geometry(), QRect(QPoint(2, 25), QPoint(233, 48)));
    EXPECT_TRUE(lines[1]->alignment() & Qt::AlignRight);
    EXPECT_EQ(lines[1]->font().family(),
              QFontDatabase::systemFont(QFontDatabase::FixedFont).family());

    QAbstractButton* snooze = Button(window, "Snooze");
    QAbstractButton* dismiss = Button(window, "Dismiss");
    ASSERT_TRUE(snooze && dismiss);
    EXPECT_GE(snooze->geometry().top(), 60);  // the row lies below the box's 60 pixels
    EXPECT_LE(dismiss->geometry().right(), 299);
    EXPECT_LT(snooze->geometry().right(), dismiss->geometry().left());

    // The window is painted into an image of its own, so other windows or the desktop cannot
    // disturb the pixels. Coordinates are the window's: (64, 8) lies just inside the box, (297, 2)
    // beyond its right edge.
    QImage image(window->size(), QImage::Format_RGB32);
    window->render(&image);
    EXPECT_EQ(image.pixel(64, 8), qRgb(0, 128, 255));     // the box, in the chosen colour
    EXPECT_EQ(image.pixel(297, 2), qRgb(216, 216, 216));  // the grey window around it
    EXPECT_EQ(image.pixel(1, 1), qRgb(216, 216, 216));    // the icon's transparent corner
    // Counts the icon's pixels that have one colour of the system table. The columns stop at 59
    // because the box starts at 60 and overlaps the icon's last column.
    int iconRed = 0;
    for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 60; ++x)
            iconRed += image.pixel(x, y) == platform::SystemColorTable()[228];
    EXPECT_GT(iconRed, 100);
    // The message is drawn: dark pixels in its line.
    int ink = 0;
    // This area is the message label moved into window coordinates: 60 + 2 = 62 from the left and
    // 5 + 2 = 7 from the top. The box colour 0, 128, 255 has a qGray of 103, so the limit of 80
    // counts text and not background.
    for (int y = 8; y < 28; ++y)
        for (int x = 62; x < 294; ++x) ink += qGray(image.pixel(x, y)) < 80;
    EXPECT_GT(ink, 20);
}

TEST_F(ReminderWindowTest, ReadsTheSameUnderADarkTheme) {
    AudioCapture capture;
    // The palette belongs to the whole application, so it has to be put back for the tests that
    // follow.
    const QPalette saved = QApplication::palette();
    QPalette dark;
    for (auto role : {QPalette::Window, QPalette::Button, QPalette::Base})
        dark.setColor(role, QColor(0x2b, 0x2b, 0x2b));
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        dark.setColor(role, QColor(0xee, 0xee, 0xee));
    QApplication::setPalette(dark);
    // A snoozed alert has the third label as well, so the colour check at the end covers all three
    // lines.
    ReminderWindow* window = Open(dir_.File("missing.ini"), "Stand-up", ALERT_SNOOZED);
    QImage image(window->size(), QImage::Format_RGB32);
    window->render(&image);
    // Restored before the first ASSERT below, which would leave the function on failure and keep
    // the dark palette in force. The image was painted while the dark one applied.
    QApplication::setPalette(saved);

    // Dark text on the light grey buttons, as on the grey around them.
    for (const char* text : {"Snooze", "Dismiss"}) {
        SCOPED_TRACE(text);
        QAbstractButton* button = Button(window, text);
        ASSERT_TRUE(button);
        EXPECT_GT(button->palette().color(QPalette::Button).lightness(), 150);
        EXPECT_LT(button->palette().color(QPalette::ButtonText).lightness(), 100);
        const QPoint centre = button->geometry().center();
        // Three pixels below the button's top edge lies above the caption, so the sample is the
        // button's face and not a letter.
        EXPECT_GT(qGray(image.pixel(centre.x(), button->geometry().top() + 3)), 150);
    }
    EXPECT_EQ(image.pixel(297, 2), qRgb(216, 216, 216));
    for (QLabel* line : Lines(Box(window)))
        EXPECT_LT(line->palette().color(QPalette::WindowText).lightness(), 100)
            << line->text().toStdString();
}

// With no file to read, colour and sound both fall back to their defaults. The beep's length is
// left open; one sink that received some bytes is enough.
TEST_F(ReminderWindowTest, WithoutSettingsTheBoxIsYellowAndItBeeps) {
    AudioCapture capture;
    ReminderWindow* window = Open(dir_.File("missing.ini"));
    QImage image(window->size(), QImage::Format_RGB32);
    window->render(&image);
    EXPECT_EQ(image.pixel(64, 8), qRgb(255, 255, 0));
    ASSERT_TRUE(capture.WaitUntilIdle(5000, 1));
    EXPECT_EQ(capture.Sinks(), 1);
    EXPECT_GT(capture.Bytes(), 0);
}

TEST_F(ReminderWindowTest, PlaysTheSoundFileOnce) {
    AudioCapture capture;
    Open(WriteSettings("SoundFile=" + wav_ + "\n"));
    ASSERT_TRUE(capture.WaitUntilIdle(5000, 1));
    EXPECT_EQ(capture.Sinks(), 1);
    // The exact count shows that the file was played whole and once: 1600 * 2 = 3200 bytes, where
    // a repeat would give 6400.
    EXPECT_EQ(capture.Bytes(), kSamples * 2);
}

TEST_F(ReminderWindowTest, AMissingSoundFileBeepsInstead) {
    AudioCapture capture;
    Open(WriteSettings("SoundFile=" + dir_.File("gone.wav") + "\n"));
    ASSERT_TRUE(capture.WaitUntilIdle(5000, 1));
    // One sink in all: the failed attempt to play the file must not open a sink of its own beside
    // the beep.
    EXPECT_EQ(capture.Sinks(), 1);
    EXPECT_GT(capture.Bytes(), 0);
}

// Every way of dealing with an alert closes it and cuts its sound short: twenty seconds of
// sound, heard in real time, end within moments.
TEST_F(ReminderWindowTest, DismissingOrSnoozingClosesTheWindowAndStopsItsSound) {
    // The fixture's file is too short here: its 0.2 seconds could end by themselves before the
    // window is dealt with.
    std::string wav = dir_.File("long.wav");
    ASSERT_TRUE(test_support::WriteWav(wav, test_support::TestSamples(8000 * 20)));
    std::string settings = WriteSettings("SoundFile=" + wav + "\nSnoozeMinutes=7\n");
    // The button and the S key hand on the plain choice, 7 from SnoozeMinutes. The menu ignores
    // that setting: its third entry, "15 minutes", gives 15.
    struct Case {
        const char* way;
        std::function<void(ReminderWindow*)> deal;
        int snoozed;  // the choice handed on, or 0 for none
    } cases[] = {
        {"Escape", [](ReminderWindow* w) { QTest::keyClick(w, Qt::Key_Escape); }, 0},
        {"Return", [](ReminderWindow* w) { QTest::keyClick(w, Qt::Key_Return); }, 0},
        {"Enter", [](ReminderWindow* w) { QTest::keyClick(w, Qt::Key_Enter); }, 0},
        {"close box", [](ReminderWindow* w) { w->close(); }, 0},
        {"Dismiss", [](ReminderWindow* w) { Button(w, "Dismiss")->click(); }, 0},
        {"Snooze", [](ReminderWindow* w) { Button(w, "Snooze")->click(); }, 7},
        {"S", [](ReminderWindow* w) { QTest::keyClick(w, Qt::Key_S); }, 7},
        {"menu", [](ReminderWindow* w) { w->SnoozeMenu()->actions()[2]->trigger(); }, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        // The list belongs to the fixture and would otherwise still hold the previous case's
        // choice.
        snoozes_.clear();
        // With the sound paced in real time, the number of bytes tells how long it ran. A capture
        // that took everything at once would hide whether closing stopped it.
        AudioCapture capture(true);
        QPointer<ReminderWindow> window = Open(settings);
        // Waits until sound has really begun. Closing earlier would leave the count near zero and
        // the limit below would prove nothing.
        ASSERT_TRUE(test_support::WaitUntil([&] { return capture.Bytes() > 0; }, 10000));
        c.deal(window);
        ASSERT_TRUE(test_support::WaitUntil([&] { return !window; }, 10000));  // gone
        ASSERT_TRUE(capture.WaitUntilIdle(10000));
        // The full sound is 8000 * 20 * 2 = 320000 bytes; the limit of 160000 leaves ten seconds
        // for a slow machine.
        EXPECT_LT(capture.Bytes(), 8000 * 2 * 10);  // well under the twenty seconds
        if (c.snoozed) {
            // The expected list has a single element, so handing the choice on twice fails as
            // well.
            EXPECT_EQ(snoozes_, std::vector<int>{c.snoozed});
        } else {
            EXPECT_TRUE(snoozes_.empty());
        }
    }
}

// S snoozes only without a modifier, so Ctrl+S must do nothing, just like an unrelated letter.
TEST_F(ReminderWindowTest, OtherKeysLeaveItOpen) {
    AudioCapture capture;
    QPointer<ReminderWindow> window = Open(dir_.File("missing.ini"));
    QTest::keyClick(window, Qt::Key_A);
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    // Lets a wrongly requested close take effect first; otherwise the window could still look open
    // at the checks.
    test_support::ProcessPending();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(snoozes_.empty());
}

TEST_F(ReminderWindowTest, TheSnoozeMenuOffersItsChoicesOnTheArrowAndOnARightClick) {
    AudioCapture capture;
    ReminderWindow* window = Open(dir_.File("missing.ini"));
    QMenu* menu = window->SnoozeMenu();
    ASSERT_TRUE(menu);
    QStringList texts;
    for (QAction* action : menu->actions()) texts << action->text();
    EXPECT_EQ(texts, QStringList({"5 minutes", "10 minutes", "15 minutes", "30 minutes", "1 hour",
                                  "Tomorrow"}));
    // The cast also checks the kind of button: a QToolButton can carry a menu on an arrow beside
    // its plain click. Both ways in must share one menu, so their choices cannot differ.
    auto* arrow = qobject_cast<QToolButton*>(Button(window, "Snooze"));
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->menu(), menu);

    QWidget* message = Lines(Box(window)).front();
    // The event goes to the message label, the widget that would be under the mouse, which shows
    // that a right click on the text opens the menu and not just one on the bare window.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                            message->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(message, &click);
    ASSERT_TRUE(test_support::WaitUntil([&] { return menu->isVisible(); }, 10000));
    // The last entry is "Tomorrow", which is handed on as the constant SNOOZE_TOMORROW. Triggering
    // calls the callback directly, so the list is checked without waiting.
    menu->actions().back()->trigger();
    EXPECT_EQ(snoozes_, std::vector<int>{SNOOZE_TOMORROW});
}

// Both ends of the range are allowed, 1 and 1440, the minutes of a day. A value just outside is
// not clamped to the nearer end: 1441 gives 10, as do a missing setting, a negative number and a
// word.
TEST_F(ReminderWindowTest, SnoozeMinutesOutsideOneTo1440IsTen) {
    AudioCapture capture;
    struct Case {
        const char* setting;
        int minutes;
    } cases[] = {
        {"", 10},
        {"SnoozeMinutes=1\n", 1},
        {"SnoozeMinutes=1440\n", 1440},
        {"SnoozeMinutes=25\n", 25},
        {"SnoozeMinutes=0\n", 10},
        {"SnoozeMinutes=1441\n", 10},
        {"SnoozeMinutes=-5\n", 10},
        {"SnoozeMinutes=soon\n", 10},
    };
    for (const Case& c : cases) {
        // Each turn rewrites the same file, so a window has to read the setting when it is built
        // and not reuse one read earlier.
        ReminderWindow* window = Open(WriteSettings(c.setting));
        EXPECT_EQ(window->PlainSnoozeMinutes(), c.minutes) << c.setting;
        window->close();
    }
}

TEST_F(ReminderWindowTest, ALongMessageWrapsAndTheWindowGrowsDownward) {
    AudioCapture capture;
    const char* words =
        "A long reminder that goes on and on to check clipping in the alert window, "
        "with enough words to need three lines or more of the box";
    // There is no space in this text, so wrapping at spaces alone would leave one line cut off at
    // the box's edge.
    const char* oneWord =
        "Supercalifragilisticexpialidocious-and-then-some-more-letters-to-overflow";
    // Stays open as the measure: its height is that of a window whose message fits on one line.
    ReminderWindow* fits = Open(dir_.File("missing.ini"));
    for (const char* message : {words, oneWord}) {
        SCOPED_TRACE(message);
        ReminderWindow* window = Open(dir_.File("missing.ini"), message);
        QWidget* box = Box(window);
        auto* text = box->findChild<AlertText*>();
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text(), message);
        int lines = text->LinesFor(text->width());
        EXPECT_GE(lines, 2);
        EXPECT_GE(text->height(), text->HeightFor(text->width()));  // every line has its room
        // 23 is the height of the one-line message label. All extra height must reach the box and
        // the window unchanged: a label 60 high gives grow = 37, a box of 88 and a window 37
        // taller than the fitting one.
        int grow = text->height() - 23;
        EXPECT_GT(grow, 0);
        EXPECT_EQ(window->height(), fits->height() + grow);
        EXPECT_EQ(window->width(), 300);
        EXPECT_EQ(box->height(), 51 + grow);
        // An on-time alert has no third label, so the last one is the date line. It must move down
        // with the message and still end inside the box.
        QLabel* date = Lines(box).back();
        EXPECT_EQ(date->text(), kDateLine);
        EXPECT_GE(date->geometry().top(), text->geometry().bottom());
        EXPECT_LE(date->geometry().bottom(), box->height() - 2);
        EXPECT_LE(box->geometry().bottom(), Button(window, "Snooze")->geometry().top());
        window->close();
    }
}

TEST_F(ReminderWindowTest, ALateAlertSaysWhyOnASecondLine) {
    AudioCapture capture;
    struct Case {
        ALERT_KIND kind;
        const char* says;
    } cases[] = {{ALERT_MISSED, "missed"}, {ALERT_SNOOZED, "snoozed"}};
    // Kept open to the end for comparison: it has neither the extra line nor the extra height,
    // also after late alerts have been shown.
    ReminderWindow* onTime = Open(dir_.File("missing.ini"));
    for (const Case& c : cases) {
        ReminderWindow* window = Open(dir_.File("missing.ini"), "Stand-up", c.kind);
        QList<QLabel*> lines = Lines(Box(window));
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[1]->text(), kDateLine);
        EXPECT_EQ(lines[2]->text(), c.says);
        EXPECT_GT(lines[2]->geometry().top(), lines[1]->geometry().bottom());
        // The italic word is drawn whole: ink, and none in the line's last column, where
        // a leaning last letter would be cut.
        QImage line = lines[2]->grab().toImage();
        // The default yellow background has a qGray of 215, so pixels under 160 belong to the
        // letters. The edge count takes just the last column, x = width - 1.
        int ink = 0, edgeInk = 0;
        for (int y = 0; y < line.height(); ++y) {
            for (int x = 0; x < line.width(); ++x) {
                bool dark = qGray(line.pixel(x, y)) < 160;
                ink += dark;
                edgeInk += dark && x == line.width() - 1;
            }
        }
        EXPECT_GT(ink, 20);
        EXPECT_EQ(edgeInk, 0);
        EXPECT_GT(window->height(), onTime->height());
        window->close();
    }
    EXPECT_EQ(Lines(Box(onTime)).size(), 2);
}

// The offset between two windows is measured rather than fixed, so the test holds for any step to
// the right and down, provided that it stays the same from window to window.
TEST_F(ReminderWindowTest, SeveralAlertsAreCascadedFromTheLastOpenOne) {
    AudioCapture capture;
    std::string settings = WriteSettings("SoundFile=" + wav_ + "\n");
    ReminderWindow* first = Open(settings, "One");
    ReminderWindow* second = Open(settings, "Two");
    ReminderWindow* third = Open(settings, "Three");
    // Despite its name this is the top left corner of the centred window, which is what the later
    // positions are compared with.
    const QPoint centre = first->geometry().topLeft();
    QPoint step = second->geometry().topLeft() - centre;
    EXPECT_GT(step.x(), 0);
    EXPECT_GT(step.y(), 0);
    EXPECT_EQ(third->geometry().topLeft() - second->geometry().topLeft(), step);
    ASSERT_TRUE(capture.WaitUntilIdle(5000, 3));  // each plays its sound
    EXPECT_EQ(capture.Bytes(), 3 * kSamples * 2);

    // A new one goes below the last one still open.
    third->close();
    // The third window has to be gone before the next opens, or it would still count as the last
    // open one. The fourth then takes the place the third had, one step from the second.
    test_support::ProcessPending();
    ReminderWindow* fourth = Open(settings, "Four");
    EXPECT_EQ(fourth->geometry().topLeft(), second->geometry().topLeft() + step);
    // With none open, the next is centred again.
    for (QPointer<ReminderWindow>& window : opened_)
        if (window) window->close();
    test_support::ProcessPending();
    EXPECT_EQ(Open(settings, "Five")->geometry().topLeft(), centre);
}

// No window is closed in the loop, so the cascade keeps moving until the next step would stick out
// of the usable screen area. Every window on the way must lie wholly inside it. The limit of 100
// ends the loop if the position never returns to the start.
TEST_F(ReminderWindowTest, ACascadeThatWouldLeaveTheScreenStartsAgainAtTheCentre) {
    AudioCapture capture;
    ReminderWindow* first = Open(dir_.File("missing.ini"));
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    bool backAtTheCentre = false;
    for (int i = 0; i < 100 && !backAtTheCentre; ++i) {
        ReminderWindow* next = Open(dir_.File("missing.ini"));
        EXPECT_TRUE(screen.contains(next->geometry()));
        backAtTheCentre = next->geometry().topLeft() == first->geometry().topLeft();
    }
    EXPECT_TRUE(backAtTheCentre);
}

TEST_F(ReminderWindowTest, TheMessageIsPlainText) {
    AudioCapture capture;
    ReminderWindow* window = Open(dir_.File("missing.ini"), "<b>Call</b> & <i>write</i>");
    QLabel* message = Lines(Box(window)).front();
    EXPECT_EQ(message->text(), "<b>Call</b> & <i>write</i>");
    // This is the check that decides: text() returns the string as it was set in either case,
    // while a label left to detect the format itself would draw the tags as bold and italic.
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
}

}  // namespace
