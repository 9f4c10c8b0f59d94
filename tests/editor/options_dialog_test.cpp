/*
 * Drives the options dialog through its controls, its message codes and its buttons, then checks
 * what the controls show and what the settings file and the reminder store hold. A test first
 * writes the settings file it needs, then builds the dialog on it, changes controls or posts
 * codes, and at last runs the dialog modally with one button press to save or cancel. Settings
 * reach the file on "Ok", while moving reminders on a year changes the store at once. Each test
 * has a temporary folder of its own, so no real settings are touched.
 */
#include "editor/options_dialog.h"

#include "db/database.h"
#include "editor/color_control.h"
#include "editor/color_view.h"
#include "editor/support/editor_fixture.h"
#include "platform/fonts.h"
#include "platform/text_control.h"
#include "support/read_only_files.h"
#include "util/colors.h"
#include "util/drawing_helpers.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstring>
#include <string>

namespace {

using editor_test::DateReminder;
using editor_test::Reminder;
using test_support::ProcessPending;
using test_support::WaitUntil;

// Rounds to the nearest whole pixel, halves away from zero: 217.5 becomes 218.
int Px(double v) { return static_cast<int>(std::lround(v)); }

// A file that cannot be opened gives a marker text, so a comparison can tell a missing file from
// an empty one.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Old content is dropped. The file is closed when the function returns, so the bytes are there for
// a dialog opened next.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The settings path is just a name in the temporary folder: there is no file behind it until a
// test writes one or the dialog saves. A test may point it elsewhere as long as it does so before
// opening the dialog.
class OptionsDialogTest : public test_support::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ini_ = home_.filePath(QStringLiteral("Tocsinet.ini"));
    }
    void TearDown() override {
        // The dialog goes before the temporary folder does, and the pointer is null if it has been
        // destroyed already, so it is not deleted twice.
        if (dialog_) delete dialog_.data();
        ProcessPending();
    }

    // Builds the dialog on the settings file and the store, not yet running.
    void Open(DATABASE* database = nullptr) {
        // The store may be null, which is enough for tests of colour, sound and layout. The dialog
        // is shown at once so that positions, focus and visibility can be checked without running
        // it.
        dialog_ = new OptionsDialog(200, 150, ini_.toUtf8().constData(), database);
        dialog_->show();
        ProcessPending();
    }
    // Runs the dialog as the editor does and presses the button labelled button in it.
    uint32_t RunAndPress(const char* button) {
        // The modal call does not return until the dialog ends, so the press is queued beforehand
        // and happens inside the modal loop. The queued call holds a guarded pointer of its own
        // and does nothing if the dialog has gone by then.
        QPointer<OptionsDialog> dialog = dialog_;
        QTimer::singleShot(0, [dialog, button] {
            if (dialog) QTest::mouseClick(Button(dialog, button), Qt::LeftButton);
        });
        return dialog_->DoModal();
    }
    void Post(uint32_t what) {
        // The code travels through the message queue, as one sent by a control would. Handling the
        // pending events before returning lets the caller check the effect on the next line.
        dialog_->PostMessage(platform::Message(what));
        ProcessPending();
    }

    // Takes the first button whose text matches in full. On no match it records a failure and
    // returns null.
    static QPushButton* Button(QWidget* dialog, const char* label) {
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == QString::fromUtf8(label)) return button;
        ADD_FAILURE() << "no button " << label;
        return nullptr;
    }
    platform::TextControl* SoundBox() const { return dialog_->findChild<platform::TextControl*>(); }
    ColorControl* Colors() const { return dialog_->findChild<ColorControl*>(); }
    ColorView* Swatch() const {
        return dialog_->findChild<ColorView*>(QStringLiteral("ColorView"));
    }

    QTemporaryDir home_;
    QString ini_;
    QPointer<OptionsDialog> dialog_;
};

TEST_F(OptionsDialogTest, ShowsTheSettingsOfTheFile) {
    WriteFile(
        ini_,
        "[GENERAL]\nSleepInterval=5\nBackgroundColor=0 128 255\nSoundFile=/sounds/bell.wav\n");
    Open();
    EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("Options"));
    EXPECT_EQ(Swatch()->Color, (rgb_color{0, 128, 255, 255}));
    // The control's value holds red, green and blue in its upper three bytes and leaves the lowest
    // at zero: 0, 128, 255 gives 00 80 FF 00.
    EXPECT_EQ(Colors()->Value(), 0x0080FF00u);
    EXPECT_EQ(SoundBox()->Text(), QStringLiteral("/sounds/bell.wav"));
}

TEST_F(OptionsDialogTest, WithoutSettingsTheDefaultsShowAndOkMakesTheFileWithTheChoice) {
    Open();
    EXPECT_EQ(Swatch()->Color, yellow);
    EXPECT_EQ(Colors()->ValueAsColor(), yellow);
    EXPECT_EQ(SoundBox()->Text(), QString());
    // The bytes 10, 20 and 30 in hexadecimal are red 16, green 32 and blue 48, the colour read
    // back from the file below.
    Colors()->SetValue(0x10203000u);
    Post(OptionsDialog::MSG_OPTIONS_COLOR);
    EXPECT_EQ(RunAndPress("Ok"), DIALOG_OK);
    ASSERT_TRUE(QFile::exists(ini_));
    // The new file must give neither the group nor others the right to read or write it.
    EXPECT_EQ(QFile::permissions(ini_) &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              0);
    INI_FILE ini(ini_.toUtf8().constData());
    EXPECT_EQ(ini.ReadColor("GENERAL", "BackgroundColor", yellow), (rgb_color{16, 32, 48, 255}));
    // The fallback is -1, so a 5 can only have come from the file itself.
    EXPECT_EQ(ini.ReadInt("GENERAL", "SleepInterval", -1), 5) << "the defaults are there too";
}

TEST_F(OptionsDialogTest, SettingsThatCannotBeWrittenAreReported) {
    // The folder does not exist, so the file cannot be created. The dialog still ends with the
    // "Ok" result; the failure is told by an alert alone.
    ini_ = home_.filePath(QStringLiteral("missing-folder/Tocsinet.ini"));
    Open();
    // The alert comes up while the dialog is still running, so the answerer has to be in place
    // before the button is pressed.
    editor_test::AlertAnswerer answerer;
    EXPECT_EQ(RunAndPress("Ok"), DIALOG_OK);
    EXPECT_EQ(answerer.texts, QStringList{"The settings file " + ini_ + " could not be written."});
}

TEST_F(OptionsDialogTest, OkWritesBothSettingsIntoAnEmptyFile) {
    WriteFile(ini_, "");
    Open();
    EXPECT_EQ(RunAndPress("Ok"), DIALOG_OK);
    // An existing file gains just the two settings this dialog edits. The other defaults, such as
    // the sleep interval, are added only when there was no file at all.
    EXPECT_EQ(ReadFile(ini_), QByteArray("[GENERAL]\nBackgroundColor=255 255 0\nSoundFile=\n"));
}

TEST_F(OptionsDialogTest, OkStoresTheChosenColourAndTheTypedPath) {
    WriteFile(ini_,
              "[GENERAL]\nSleepInterval=30\nBackgroundColor=255 255 0\nSoundFile=\n[OTHER]\nx=1\n");
    Open();
    // The third box is blue. Changing it is enough for the swatch to follow: no code is posted by
    // hand here.
    Colors()->findChildren<QSpinBox*>().at(2)->setValue(200);  // blue, as the user types it
    ProcessPending();
    EXPECT_EQ(Swatch()->Color, (rgb_color{255, 255, 200, 255}));
    SoundBox()->SetText(QStringLiteral("/home/me/ding.ogg"));
    EXPECT_EQ(RunAndPress("Ok"), DIALOG_OK);
    // The two values are replaced where they stand; the other key, the other section and the order
    // of lines stay as they were.
    EXPECT_EQ(ReadFile(ini_),
              QByteArray("[GENERAL]\nSleepInterval=30\nBackgroundColor=255 255 200\n"
                         "SoundFile=/home/me/ding.ogg\n[OTHER]\nx=1\n"));

    // A long path goes in and comes back whole.
    const QString longPath = "/sounds/" + QString(200, 's') + ".ogg";
    // The path has 212 characters: 8 for the folder, 200 for the name and 4 for the ending. It is
    // saved from one dialog and read back by another, so the value must have passed through the
    // file.
    Open();
    SoundBox()->SetText(longPath);
    EXPECT_EQ(RunAndPress("Ok"), DIALOG_OK);
    Open();
    EXPECT_EQ(SoundBox()->Text(), longPath);
}

// A sound file that is not there is warned of beside "Incr years", and stored all the same.
TEST_F(OptionsDialogTest, ASoundFileThatIsNotThereIsWarnedOfButKept) {
    const QString wav = home_.filePath("ding.wav");
    WriteFile(wav, "RIFF");
    WriteFile(ini_, "[GENERAL]\nSoundFile=" + QFile::encodeName(wav) + "\n");
    Open();
    EXPECT_FALSE(dialog_->SoundFileWarningShown());
    struct Case {
        QString path;
        bool warned;
    } cases[] = {{home_.filePath("gone.wav"), true},
                 {"", false},
                 {home_.path(), true},
                 {wav, false},
                 {"/nonexistent/ding.ogg", true}};
    // The cases run in turn on one dialog, so the warning has to go away again as well as appear.
    // An empty box means no sound is chosen and draws no warning, but a folder does, since it is
    // not a sound file.
    for (const Case& c : cases) {
        SoundBox()->TextView()->setText(c.path);  // as typed
        EXPECT_EQ(dialog_->SoundFileWarningShown(), c.warned) << c.path.toStdString();
    }
    QLabel* warning = nullptr;
    for (QLabel* label : dialog_->findChildren<QLabel*>())
        if (label->text() == "No such file: alerts beep instead.") warning = label;
    // The last case left a missing path in the box, so the warning is up and its place can be
    // measured.
    ASSERT_TRUE(warning);
    EXPECT_TRUE(warning->isVisible());
    EXPECT_GT(warning->geometry().left(), Button(dialog_, "Incr years")->geometry().right());
    EXPECT_LE(warning->geometry().right(), dialog_->width());
    EXPECT_EQ(RunAndPress("Ok"), DIALOG_OK);
    // The warning does not stop the save: the missing path is written as typed.
    EXPECT_TRUE(ReadFile(ini_).contains("SoundFile=/nonexistent/ding.ogg\n"));
}

TEST_F(OptionsDialogTest, CancelWritesNothing) {
    const QByteArray settings("[GENERAL]\nBackgroundColor=1 2 3\nSoundFile=/a.wav\n");
    WriteFile(ini_, settings);
    Open();
    Colors()->SetValue(rgb_color{9, 9, 9, 255});
    Post(OptionsDialog::MSG_OPTIONS_COLOR);
    // The swatch shows that the new colour had reached the dialog, so the unchanged file below is
    // the work of "Cancel" and not of a change that never arrived.
    EXPECT_EQ(Swatch()->Color, (rgb_color{9, 9, 9, 255}));
    SoundBox()->SetText(QStringLiteral("/b.wav"));
    EXPECT_EQ(RunAndPress("Cancel"), DIALOG_CANCEL);
    EXPECT_EQ(ReadFile(ini_), settings);
}

TEST_F(OptionsDialogTest, ALongSettingsPathIsUsedWhole) {
    // A path past 127 characters names its own file, which is read and saved whole.
    const QString deep = home_.filePath(QString(200, QLatin1Char('d')));
    // One folder name of 200 characters passes the 127 mark by itself, yet stays under the 255
    // bytes that common Linux file systems allow for a name.
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString longIni = deep + QStringLiteral("/Tocsinet.ini");
    WriteFile(longIni, "[GENERAL]\nBackgroundColor=1 2 3\n");
    ini_ = longIni;
    Open();
    EXPECT_EQ(Swatch()->Color, (rgb_color{1, 2, 3, 255}));
    SoundBox()->SetText(QStringLiteral("/s.wav"));
    EXPECT_EQ(RunAndPress("Ok"), DIALOG_OK);
    EXPECT_EQ(ReadFile(longIni),
              QByteArray("[GENERAL]\nBackgroundColor=1 2 3\nSoundFile=/s.wav\n"));
}

TEST_F(OptionsDialogTest, ControlsSitWhereTheLayoutPutsThem) {
    Open();
    // Two heights are in play: the bold font's, unrounded, for the dialog's least height, and that
    // of the top view's own font, in whole pixels, for the rows of controls.
    const float FH = GetFontHeight(platform::BoldFont());
    const int fh = Px(GetFontHeight(*dialog_->findChild<QWidget*>(QStringLiteral("top view"))));
    EXPECT_EQ(dialog_->width(), 351);
    // The height is rounded once, after the multiplication: a font height of 14.5 gives 217.5, so
    // 218, and at least 219 pixels in all.
    EXPECT_GE(dialog_->height(), Px(15 * FH) + 1);

    const QRect C = Colors()->geometry();
    EXPECT_EQ(C.topLeft(), QPoint(5, fh + 15));
    // Both corners belong to a QRect, so offsets from 10 to 40 make a square of 31 pixels, not 30.
    EXPECT_EQ(Swatch()->geometry(),
              QRect(QPoint(C.right() + 10, C.top() + 10), QPoint(C.right() + 40, C.top() + 40)));
    const QRect T = SoundBox()->geometry();
    EXPECT_EQ(T.topLeft(), QPoint(C.left(), C.bottom() + 30));
    EXPECT_EQ(T.right(), C.right());
    EXPECT_GE(T.height(), fh + 1);

    const QFontMetrics metrics = dialog_->fontMetrics();
    const QRect browse = Button(dialog_, "Browse")->geometry();
    // The button starts 2 pixels above the top of the sound box, 28 against 30 below the colour
    // control.
    EXPECT_EQ(browse.topLeft(), QPoint(C.right() + 2, C.bottom() + 28));
    // The width is that of the label with two underscores on either side, so it follows the font
    // instead of being a fixed number.
    EXPECT_EQ(browse.width(), metrics.horizontalAdvance(QStringLiteral("__Browse__")));
    const QRect incr = Button(dialog_, "Incr years")->geometry();
    EXPECT_EQ(incr.topLeft(), QPoint(T.left(), T.bottom() + 15));
    EXPECT_EQ(incr.width(), metrics.horizontalAdvance(QStringLiteral("__Incr years__")));

    const QLabel* title = dialog_->findChild<QLabel*>();
    EXPECT_EQ(title->text(), QStringLiteral("Background color"));
    EXPECT_EQ(title->geometry(), QRect(QPoint(5, 5), QPoint(345, 5 + fh)));

    // Everything lies inside the window and nothing overlaps.
    const QRect ok = Button(dialog_, "Ok")->geometry();
    const QRect cancel = Button(dialog_, "Cancel")->geometry();
    // The autostart box under "Incr years"; the dialog grew to hold it, Ok and Cancel
    // keep their distance from its foot.
    const QCheckBox* login = dialog_->findChild<QCheckBox*>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->text(), QStringLiteral("Start Tocsinet when I log in"));
    EXPECT_EQ(login->geometry().topLeft(), QPoint(T.left(), incr.bottom() + 11));
    // The last row of the dialog is its height less one, which leaves 20 pixels between it and the
    // foot of the button.
    EXPECT_EQ(dialog_->height() - 1 - ok.bottom(), 20);
    const QRect all[] = {title->geometry(), C, Swatch()->geometry(), T, browse, incr, ok, cancel,
                         login->geometry()};
    for (const QRect& a : all) {
        EXPECT_TRUE(dialog_->rect().contains(a)) << a.x() << "," << a.y();
        for (const QRect& b : all) {
            // Addresses are compared, not values: two controls lying at exactly the same place are
            // still a pair and fail the check.
            if (&a == &b) continue;
            EXPECT_FALSE(a.intersects(b)) << a.x() << "," << a.y() << " " << b.x() << "," << b.y();
        }
    }
}

// The control a user knows the focus by: a button's text, a box's label or name.
QString FocusName(QWidget* widget) {
    // The order matters little for buttons and check boxes, which carry their own text. In a text
    // control the focus sits on the inner box, so its name is taken from the label of the parent;
    // the colour boxes are left to their accessible names.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* text = qobject_cast<platform::TextControl*>(widget->parentWidget()))
        return text->findChild<QLabel*>()->text();
    return widget->accessibleName();
}

// The focus opens on the first control and Tab walks them all in reading order, round to
// the first again; each shows that it has the focus (it is drawn otherwise than without).
TEST_F(OptionsDialogTest, TabStartsAtTheFirstControlAndTheFocusShows) {
    Open();
    dialog_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_));
    QStringList walked;
    QWidget* focused = dialog_->focusWidget();
    ASSERT_TRUE(focused);
    // Ten steps cover the nine controls and the first one again, so the list must end with the
    // "Red" it began with.
    for (int step = 0; step < 10 && focused; ++step) {
        walked << FocusName(focused);
        // The same widget is pictured with the focus and, after Tab, without it. Equal pictures
        // would mean a user cannot see where the focus is.
        const QImage withFocus = focused->grab().toImage();
        QTest::keyClick(focused, Qt::Key_Tab);
        ProcessPending();
        // If Tab does not move the focus the walk stops, and the shortened list fails the
        // comparison below.
        if (dialog_->focusWidget() == focused) break;
        EXPECT_NE(focused->grab().toImage(), withFocus)
            << walked.last().toStdString() << ": no focus shown";
        focused = dialog_->focusWidget();
    }
    EXPECT_EQ(walked.join(", ").toStdString(),
              "Red, Green, Blue, Sound file, Browse, Incr years, Start Tocsinet when I log in, Ok, "
              "Cancel, Red");
}

TEST_F(OptionsDialogTest, TheLoginBoxWritesOrRemovesTheAutostartEntry) {
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // The autostart folder is looked up under this variable, so the entry lands in the temporary
    // folder and the real one of whoever runs the test is left alone.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.filePath("config")));
    const QString entry = home_.filePath("config/autostart/example.quillfen.Tocsinet.desktop");
    WriteFile(ini_, "[GENERAL]\n");
    struct Step {
        const char* button;
        bool check;
        bool entryAfter;
    } steps[] = {
        {"Cancel", true, false},  // Cancel changes nothing
        {"Ok", true, true},
        {"Ok", true, true},  // shown checked, left so
        {"Ok", false, false},
    };
    // Each step starts from what the one before left behind: the third opens with the entry
    // present, and the fourth removes it.
    for (const Step& step : steps) {
        Open();
        QCheckBox* login = dialog_->findChild<QCheckBox*>();
        // On opening, the box must show whether the entry exists, not what was last ticked. After
        // the cancelled first step it is therefore clear again.
        EXPECT_EQ(login->isChecked(), QFile::exists(entry));
        login->setChecked(step.check);
        RunAndPress(step.button);
        EXPECT_EQ(QFile::exists(entry), step.entryAfter) << step.button << " " << step.check;
    }
    // A null value means the variable was not set at all, so it is removed; one that was set, even
    // to nothing, is put back.
    saved.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", saved);
}

TEST_F(OptionsDialogTest, SwatchIsASunkenFrameAroundTheColour) {
    WriteFile(ini_, "[GENERAL]\nBackgroundColor=0 128 255\n");
    Open();
    const QImage image = Swatch()->grab().toImage();
    // The frame is two pixels wide: columns and rows 0 and 1 are dark, 29 and 30 are light, and
    // the colour fills 2 to 28.
    ASSERT_EQ(image.size(), QSize(31, 31));
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(110, 110, 110));
    EXPECT_EQ(QColor(image.pixel(1, 15)), QColor(110, 110, 110));
    EXPECT_EQ(QColor(image.pixel(30, 30)), QColor(240, 240, 240));
    EXPECT_EQ(QColor(image.pixel(29, 15)), QColor(240, 240, 240));
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(0, 128, 255));
    EXPECT_EQ(QColor(image.pixel(28, 28)), QColor(0, 128, 255));
}

TEST_F(OptionsDialogTest, HandlesItsOwnCodesOnly) {
    Open();
    platform::Message color(OptionsDialog::MSG_OPTIONS_COLOR);
    platform::Message other(1032);
    platform::Message refs(platform::B_REFS_RECEIVED);
    // The result is 1 for a code the dialog takes and 0 for one it leaves to others. A message
    // about a chosen file counts as taken even when it names no file.
    EXPECT_EQ(dialog_->HandleMessage(color), 1);
    EXPECT_EQ(dialog_->HandleMessage(refs), 1);
    EXPECT_EQ(dialog_->HandleMessage(other), 0);
}

TEST_F(OptionsDialogTest, AChosenFileGoesIntoTheBoxAsTheEntryItself) {
    Open();
    const QString sound = home_.filePath(QStringLiteral("bell.wav"));
    const QString link = home_.filePath(QStringLiteral("current.wav"));
    const QString dangling = home_.filePath(QStringLiteral("gone.wav"));
    WriteFile(sound, "RIFF");
    // The second name becomes a link to the first. The other link points to a file that is never
    // made.
    ASSERT_TRUE(QFile::link(sound, link));
    ASSERT_TRUE(QFile::link(home_.filePath(QStringLiteral("nothing.wav")), dangling));

    struct Case {
        QString ref;  // empty: a message without "refs"
        QString shown;
    } cases[] = {
        {link, link},  // a link stays a link
        {sound, sound},
        {dangling, dangling},  // an entry, even with nothing behind it
        {home_.filePath(QStringLiteral("missing.wav")), dangling},  // no entry: box unchanged
        {QString(), dangling},
    };
    // The box carries over from case to case, which is why the last two expect the dangling link:
    // they must leave what the third put there.
    for (const Case& c : cases) {
        platform::Message message(platform::B_REFS_RECEIVED);
        if (!c.ref.isEmpty()) message.AddRef(QStringLiteral("refs"), c.ref);
        dialog_->PostMessage(message);
        ProcessPending();
        EXPECT_EQ(SoundBox()->Text(), c.shown) << c.ref.toStdString();
    }
}

TEST_F(OptionsDialogTest, BrowseOpensOneFilePanelThatHandsBackTheLink) {
    Open();
    const QString sound = home_.filePath(QStringLiteral("bell.wav"));
    const QString link = home_.filePath(QStringLiteral("alarm.wav"));
    WriteFile(sound, "RIFF");
    ASSERT_TRUE(QFile::link(sound, link));

    Post(OptionsDialog::MSG_OPTIONS_BROWSE);
    QFileDialog* panel = dialog_->findChild<QFileDialog*>();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFile);
    panel->reject();  // cancelled: nothing changes
    ProcessPending();
    // The box was empty before the panel opened and must still be so after a cancel.
    EXPECT_EQ(SoundBox()->Text(), QString());

    Post(OptionsDialog::MSG_OPTIONS_BROWSE);  // a new panel replaces the cancelled one
    ASSERT_EQ(dialog_->findChildren<QFileDialog*>().size(), 1);
    panel = dialog_->findChild<QFileDialog*>();
    // The user types the link's path into the panel's name box and presses Enter.
    QLineEdit* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name);
    QTest::keyClicks(name, link);
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(WaitUntil([&] { return !SoundBox()->Text().isEmpty(); }));
    // The path typed comes back as it is, not as the file the link leads to.
    EXPECT_EQ(SoundBox()->Text(), link);
    // The panel may outlive the moment the path arrives, so its removal is waited for.
    EXPECT_TRUE(WaitUntil([&] { return dialog_->findChildren<QFileDialog*>().isEmpty(); }));
}

// Adds a reminders file with one record for each case that matters: one-time and fired, one-time
// and still waiting, weekly, daily, and deleted.
class IncrYearsTest : public OptionsDialogTest {
protected:
    void SetUp() override {
        // The base must go first, since it sets the settings path used at the end of this method.
        OptionsDialogTest::SetUp();
        // The last argument is the day the reminder was last done: 7 marks this one as fired,
        // while 0 leaves the next one waiting. The weekly and daily records have such a day too,
        // so only their frequency keeps them from being moved.
        fired_ = file_.Add(DateReminder("Dentist", 3, 7, 2000, 14, 0, 7));
        waiting_ = file_.Add(DateReminder("Party", 12, 31, 2000, 20, 0, 0));
        weekly_ = file_.Add(Reminder(FREQ_WEEKLY, "Lunch", 12, 0, 5, 17));
        daily_ = file_.Add(Reminder(FREQ_DAILY, "Stand-up", 9, 30, 0, 7));
        deleted_ = file_.Add(DateReminder("Old", 1, 2, 1999, 8, 0, 2));
        // The deleted record is one-time and fired, so it would qualify for a move if deletion
        // were ignored.
        ASSERT_EQ(file_.Database()->Delete(deleted_), 0);
        WriteFile(ini_, "[GENERAL]\n");
    }
    // The record as the file holds it, read by a store of its own.
    REMINDER_DATA OnDisk(long number, int* status = nullptr) {
        REMINDER_DATA record;
        // The record is cleared first so that a failed read gives zeros, and so that two reads can
        // be compared byte by byte. A status of 1 means a record was read.
        std::memset(&record, 0, sizeof record);
        const int read = file_.ReadFromDisk(number, &record);
        if (status) *status = read;
        return record;
    }

    editor_test::RemindersFile file_;
    long fired_ = 0, waiting_ = 0, weekly_ = 0, daily_ = 0, deleted_ = 0;
};

TEST_F(IncrYearsTest, MovesFiredOneTimeRemindersOnAYearAndRearmsThem) {
    // These copies are taken before the press, to be compared with the file afterwards.
    const REMINDER_DATA waiting = OnDisk(waiting_), weekly = OnDisk(weekly_),
                        daily = OnDisk(daily_);
    Open(file_.Database());
    QTest::mouseClick(Button(dialog_, "Incr years"), Qt::LeftButton);
    ProcessPending();

    // Only the year and the last day done change: 2000 becomes 2001, and 7 becomes 0 so that the
    // reminder can fire again.
    const REMINDER_DATA moved = OnDisk(fired_);
    EXPECT_EQ(int{moved.Year}, 2001);  // a copy: the packed field is unaligned
    EXPECT_EQ(moved.Month, 3);
    EXPECT_EQ(moved.Day, 7);
    EXPECT_EQ(moved.Hour, 14);
    EXPECT_EQ(moved.LastDayDone, 0);
    EXPECT_STREQ(moved.Message, "Dentist");
    for (const auto& [number, before] :
         {std::pair{waiting_, waiting}, {weekly_, weekly}, {daily_, daily}}) {
        const REMINDER_DATA after = OnDisk(number);
        // The whole record is compared, so a change in any field of a reminder that should stay
        // put is caught.
        EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0) << number;
    }
    int status = 0;
    OnDisk(deleted_, &status);
    EXPECT_NE(status, 1);  // still deleted
}

TEST_F(IncrYearsTest, ASecondPressMovesNothingMoreAndCancelKeepsTheMove) {
    Open(file_.Database());
    Post(OptionsDialog::MSG_OPTIONS_INCR_YEARS);
    // The first press reset the last day done to 0, so the second finds nothing fired and the year
    // stays at 2001 instead of reaching 2002.
    Post(OptionsDialog::MSG_OPTIONS_INCR_YEARS);
    // The move was written when the button was pressed, so "Cancel" does not take it back; it only
    // keeps the settings file as it was.
    EXPECT_EQ(RunAndPress("Cancel"), DIALOG_CANCEL);
    EXPECT_EQ(int{OnDisk(fired_).Year}, 2001);
    EXPECT_EQ(int{OnDisk(waiting_).Year}, 2000);
    EXPECT_EQ(ReadFile(ini_), QByteArray("[GENERAL]\n"));
}

// A read-only file takes no move: the store's message says so, once, and nothing moves.
TEST_F(IncrYearsTest, AReadOnlyFileIsReportedOnceAndNothingMoves) {
    file_.Add(DateReminder("Vet", 5, 1, 2000, 9, 0, 1));  // a second fired one
    // The second reminder is added before this line, while the file still takes writes. The
    // replaced file operations must be in force before the store below is opened, as that is when
    // it finds itself read-only.
    const SCOPED_FILE_OPS readOnly(&ReadOnlyFileOps);
    DATABASE reader(file_.Path().c_str());
    ASSERT_EQ(reader.IsReadOnly(), 1);
    Open(&reader);
    // With two fired reminders, an alert for each would give two texts; exactly one is expected.
    editor_test::AlertAnswerer answerer;
    Post(OptionsDialog::MSG_OPTIONS_INCR_YEARS);
    EXPECT_EQ(
        answerer.texts,
        QStringList{"The reminders file could not be changed: Write error - file is read-only."});
    EXPECT_EQ(int{OnDisk(fired_).Year}, 2000);
    EXPECT_EQ(OnDisk(fired_).LastDayDone, 7);
}

TEST_F(IncrYearsTest, AStoreWithoutReminderRecordsIsLeftAlone) {
    // The same two query columns, but records far shorter than a reminder.
    const std::string path = home_.filePath(QStringLiteral("other.db")).toStdString();
    COLUMN_ENTRY columns[2];
    // Clearing the columns also sets the offset of the first to 0. With the second at offset 1, a
    // whole record is two bytes long.
    std::memset(columns, 0, sizeof columns);
    std::strcpy(columns[0].Name, "Frequency");
    columns[0].Type = DB_CHAR;
    columns[0].Length = 1;
    std::strcpy(columns[1].Name, "LastDayDone");
    columns[1].Type = DB_CHAR;
    columns[1].Length = 1;
    columns[1].Offset = 1;
    DATABASE other;
    ASSERT_EQ(other.Create(path.c_str(), "other", 2, columns), 0);
    // The second byte is the last day done. Its 5 would become 0 if this record were treated as a
    // fired reminder, so finding 5 again shows that it was left alone.
    const char record[2] = {1, 5};
    ASSERT_EQ(other.Append(record), 0);
    Open(&other);
    Post(OptionsDialog::MSG_OPTIONS_INCR_YEARS);
    char back[2] = {};
    ASSERT_EQ(other.Read(0, back), 1);
    EXPECT_EQ(back[1], 5);
}

}  // namespace
