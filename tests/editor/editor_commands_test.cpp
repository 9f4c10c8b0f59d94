/*
 * Runs the editor window's commands against a reminders file in a temporary folder: printing,
 * options, help, and the frame, columns and sort it remembers between runs. SetUp writes three
 * reminders and an ini file, sends print jobs to a PDF and opens the editor. Command then posts a
 * message and handles events until its handler is done, which includes any dialog the handler
 * opens. Whatever answers or watches such a dialog must therefore be in place before Command is
 * called. A last test reads the help page itself and needs no editor.
 */
#include "editor/reminder_list_window.h"

#include "editor/options_dialog.h"
#include "editor/reminder_item.h"
#include "editor/support/editor_fixture.h"
#include "platform/column_list_view.h"
#include "platform/print_job.h"
#include "platform/support/url_opener.h"
#include "platform/system_colors.h"
#include "print/support/modal_answer.h"
#include "print/support/pdf_page.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <vector>

namespace {

using editor_test::DateReminder;
using editor_test::Reminder;
using test_support::ProcessPending;
using test_support::WaitUntil;

using test_support::UrlOpener;

class EditorCommandsTest : public test_support::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The order matters: these become records 0, 1 and 2, the numbers that the order checks
        // and Read(1) use.
        file_.Add(Reminder(FREQ_DAILY, "Stand-up", 9, 30));
        file_.Add(DateReminder("Dentist", 3, 7, 2000, 14, 0, 7));  // has fired
        file_.Add(Reminder(FREQ_WEEKLY, "Team lunch", 12, 0, 5));
        ini_ = home_.filePath(QStringLiteral("Tocsinet.ini"));
        QFile ini(ini_);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // No [EDITOR] section, so the window starts without a remembered frame, column widths or
        // sort.
        ini.write("[GENERAL]\n");
        ini.close();
        help_ = home_.path() + QStringLiteral("//help/Tocsinet.html");
        pdf_ = home_.filePath(QStringLiteral("list.pdf"));
        pdf_page::PrintJobsTo(pdf_);
        editor_ = new ReminderListWindow("Tocsinet editor", file_.Database(),
                                         ini_.toUtf8().constData(), help_.toUtf8().constData());
        ProcessPending();
        // The list belongs to the editor, so each test that opens a second editor must look it up
        // again.
        list_ = editor_->findChild<platform::ColumnListView*>();
        ASSERT_TRUE(list_);
    }
    void TearDown() override {
        // The printer factory is shared by the whole program; without this reset it would outlast
        // the test and its temporary folder.
        platform::SetPrinterFactory(nullptr);
        if (editor_) editor_->Quit();
        ProcessPending();
    }

    // Posts a command and handles events until its handler has returned.
    void Command(uint32_t what) {
        bool done = false;
        editor_->PostMessage(platform::Message(what));
        QTimer::singleShot(0, [&done] { done = true; });  // runs once the handler returned
        ASSERT_TRUE(WaitUntil([&] { return done; }, 10000));
    }
    // The record numbers from the top row down, so {0, 1, 2} means the order of the file.
    std::vector<int> RecordOrder() const {
        std::vector<int> order;
        for (int i = 0; i < list_->CountItems(); i++)
            order.push_back(static_cast<ReminderItem*>(list_->ItemAt(i))->RecordNumber);
        return order;
    }
    // How many pixels of the list show colour index of the system colour map.
    int PixelsOf(uint8_t index) const {
        // Grabs the viewport and not the whole list, which keeps the header's colours out of the
        // count.
        const QImage image =
            list_->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Pixels of an RGB32 image read with 0xFF in the top byte, so the table's colour needs it
        // too before the two can be equal.
        const QRgb wanted = platform::SystemColorTable().at(index) | 0xFF000000;
        int count = 0;
        for (int y = 0; y < image.height(); y++)
            for (int x = 0; x < image.width(); x++) count += image.pixel(x, y) == wanted;
        return count;
    }

    editor_test::RemindersFile file_;
    QTemporaryDir home_;
    QString ini_, help_, pdf_;
    QPointer<ReminderListWindow> editor_;
    platform::ColumnListView* list_ = nullptr;
};

TEST_F(EditorCommandsTest, PrintGoesThroughBothPanelsToOnePageOfEveryReminder) {
    list_->SortByColumn(3, false);  // the page keeps the order of the file
    file_.Add(
        Reminder(FREQ_WEEKDAYS, "Check the mail", 16, 45));  // added after the list was filled
    // One answer for each panel, in the order they open; true accepts.
    ModalAnswers answers({true, true});
    Command(ReminderListWindow::MSG_REMINDER_PRINT);
    EXPECT_EQ(answers.Answered(),
              QStringList({QStringLiteral("QPageSetupDialog"), QStringLiteral("QPrintDialog")}));
    ASSERT_EQ(pdf_page::PageCount(pdf_), 1);
    EXPECT_EQ(pdf_page::Title(pdf_), QStringLiteral("Tocsinet"));
    const QString text = pdf_page::LayoutText(pdf_);
    const QStringList rows = {QStringLiteral("Stand-up"), QStringLiteral("Dentist"),
                              QStringLiteral("Team lunch"), QStringLiteral("Check the mail")};
    // indexOf gives -1 for a missing text, so starting at -1 makes even a missing first row fail,
    // as a row out of order does.
    int last = -1;
    for (const QString& row : rows) {
        const int at = text.indexOf(row);
        EXPECT_GT(at, last) << row.toStdString();
        last = at;
    }
    // The title and the page number stand apart on the page, so any number of spaces may lie
    // between them.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Tocsinet +Page 1"))));
    EXPECT_TRUE(editor_->isVisible());
}

TEST_F(EditorCommandsTest, CancellingEitherPanelPrintsNothingAndSaysNothing) {
    // A refused first panel ends the command, so the second must not open; refusing the second
    // must leave no PDF behind.
    struct Case {
        std::vector<bool> answers;
        QStringList panels;
    } cases[] = {
        {{false}, {QStringLiteral("QPageSetupDialog")}},
        {{true, false}, {QStringLiteral("QPageSetupDialog"), QStringLiteral("QPrintDialog")}},
    };
    for (const Case& c : cases) {
        editor_test::AlertAnswerer alerts;
        ModalAnswers answers(c.answers);
        Command(ReminderListWindow::MSG_REMINDER_PRINT);
        EXPECT_EQ(answers.Answered(), c.panels);
        EXPECT_FALSE(QFile::exists(pdf_));
        EXPECT_TRUE(alerts.texts.isEmpty());
    }
}

TEST_F(EditorCommandsTest, OptionsRebuildsTheListInFileOrderHoweverItEnds) {
    // Column 3 sorts by its text, not by the time of day: "12:00 PM" comes before "2:00 PM" and
    // "9:30 AM" because 1, 2 and 9 are compared first. Hence records 2, 1, 0.
    struct Case {
        const char* button;
        int column;
        std::vector<int> sorted;
    } cases[] = {
        {"Cancel", 1, {1, 0, 2}},  // by message: Dentist, Stand-up, Team lunch
        {"Ok", 3, {2, 1, 0}},      // by time text: 12:00 PM, 2:00 PM, 9:30 AM
    };
    for (const Case& c : cases) {
        const char* button = c.button;
        list_->SortByColumn(c.column, false);
        ASSERT_EQ(RecordOrder(), c.sorted);
        QPoint corner;
        // Registered before the command, since Command does not return until the dialog has
        // closed. The corner is captured by reference, so it can be compared afterwards.
        editor_test::WhenWindowUp(QStringLiteral("Options"), [&corner, button](QWidget* dialog) {
            // Read before the click, which closes the dialog.
            corner = dialog->geometry().topLeft();
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text() == QString::fromLatin1(button)) QTest::mouseClick(b, Qt::LeftButton);
        });
        Command(ReminderListWindow::MSG_REMINDER_OPTIONS);
        EXPECT_EQ(RecordOrder(), (std::vector<int>{0, 1, 2})) << button;
        EXPECT_EQ(corner, editor_->geometry().topLeft() + QPoint(50, 50)) << button;
        EXPECT_FALSE(list_->header()->isSortIndicatorShown()) << "the header claims no order";
        // Sorting twice by one column turns the order round, so a sort column left over from
        // before the rebuild would give a descending list here.
        list_->SortByColumn(c.column, false);
        EXPECT_EQ(RecordOrder(), c.sorted) << "the next click sorts afresh, ascending";
    }
}

// Armed again for Mar 7th, 2001, a day long past: the row shows it as missed (orange).
TEST_F(EditorCommandsTest, IncrYearsArmsTheFiredReminderAgainOnceTheDialogCloses) {
    // The fired reminder is what shows red at the start; the same row has to change colour later.
    EXPECT_GT(PixelsOf(platform::kColorIndexRed), 0);
    const uint8_t missedOrange = 222;
    EXPECT_EQ(PixelsOf(missedOrange), 0);
    editor_test::WhenWindowUp(QStringLiteral("Options"), [](QWidget* dialog) {
        auto* options = qobject_cast<OptionsDialog*>(dialog);
        ASSERT_TRUE(options);
        // Posted messages are handled in order, so the years move on before the dialog closes.
        // Closing with Cancel does not take the change back.
        options->PostMessage(platform::Message(OptionsDialog::MSG_OPTIONS_INCR_YEARS));
        options->PostMessage(platform::Message(DIALOG_CANCEL));
    });
    Command(ReminderListWindow::MSG_REMINDER_OPTIONS);
    EXPECT_EQ(PixelsOf(platform::kColorIndexRed), 0);
    EXPECT_GT(PixelsOf(missedOrange), 0);
    // Read from the file and not from the list, to show that the change was stored: the year goes
    // from 2000 to 2001 and the mark of the last firing is cleared.
    REMINDER_DATA moved;
    ASSERT_TRUE(file_.Read(1, &moved));
    EXPECT_EQ(int{moved.Year}, 2001);  // a copy: the packed field is unaligned
    EXPECT_EQ(moved.LastDayDone, 0);
}

TEST_F(EditorCommandsTest, HelpOpensThePageBesideTheProgramOrSaysWhereItIs) {
    {
        UrlOpener opener;
        editor_test::AlertAnswerer answerer;
        Command(ReminderListWindow::MSG_HELP);  // no page there yet
        EXPECT_TRUE(opener.opened.isEmpty());
        EXPECT_EQ(answerer.texts, QStringList{"The help page " + help_ + " is missing."});
    }
    ASSERT_TRUE(QDir(home_.path()).mkdir(QStringLiteral("help")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TOCSINET_SOURCE_DIR "/resources/help/Tocsinet.html"),
                            home_.filePath(QStringLiteral("help/Tocsinet.html"))));
    {
        UrlOpener opener;
        editor_test::AlertAnswerer answerer;
        Command(ReminderListWindow::MSG_HELP);
        ASSERT_EQ(opener.opened.size(), 1);
        // help_ has a double slash before "help". The alert above quotes the path as it was given,
        // while the address opened has a single slash.
        EXPECT_EQ(opener.opened[0],
                  QUrl::fromLocalFile(home_.filePath(QStringLiteral("help/Tocsinet.html"))));
        EXPECT_TRUE(answerer.texts.isEmpty());
    }
    // No browser: no program on the path can open the page.
    const QByteArray path = qgetenv("PATH");
    // The folder holds no programs, so no browser can be found. The UrlOpener of the block above
    // is gone by now, so the editor really tries to open the page.
    qputenv("PATH", home_.path().toUtf8());
    editor_test::AlertAnswerer answerer;
    Command(ReminderListWindow::MSG_HELP);
    // Put back before the check, so that a failure cannot leave later tests without their path.
    qputenv("PATH", path);
    EXPECT_EQ(answerer.texts,
              QStringList{"The help page could not be opened in a web browser. It is the file " +
                          help_ + "."});
}

TEST_F(EditorCommandsTest, TheEditorRemembersItsFrameColumnsAndSort) {
    // Differs from the current frame in position as well as size, so a second editor that merely
    // opened at its default place would not pass.
    const QRect frame(editor_->x() + 30, editor_->y() + 20, 520, 380);
    editor_->setGeometry(frame);
    list_->header()->resizeSection(1, 150);
    list_->header()->resizeSection(3, 90);
    list_->SortByColumn(2, false);
    list_->SortByColumn(2, false);  // descending
    const std::vector<int> order = RecordOrder();
    // The frame is read back because a window system may adjust the one asked for; the second
    // editor must match what was really in use.
    const QRect saved = editor_->geometry();
    editor_->Quit();
    // The second editor reads the ini file as it is built, so the first must be gone and its
    // settings written by then.
    ASSERT_TRUE(WaitUntil([this] { return editor_.isNull(); }));

    editor_ = new ReminderListWindow("Tocsinet editor", file_.Database(), ini_.toUtf8().constData(),
                                     help_.toUtf8().constData());
    ProcessPending();
    // The old pointer led into the deleted editor.
    list_ = editor_->findChild<platform::ColumnListView*>();
    EXPECT_EQ(editor_->geometry(), saved);
    EXPECT_EQ(list_->header()->sectionSize(1), 150);
    EXPECT_EQ(list_->header()->sectionSize(3), 90);
    EXPECT_EQ(list_->SortColumn(), 2);
    EXPECT_TRUE(list_->SortDescending());
    EXPECT_EQ(RecordOrder(), order);
    EXPECT_TRUE(list_->header()->isSortIndicatorShown());
}

TEST_F(EditorCommandsTest, ARememberedFrameOffEveryScreenIsIgnored) {
    // Quit first, so that what the editor saves on closing cannot overwrite the ini file written
    // below.
    editor_->Quit();
    ASSERT_TRUE(WaitUntil([this] { return editor_.isNull(); }));
    QFile ini(ini_);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Three entries that each have to be refused: a frame far from every screen, widths that are
    // no numbers, and a sort column the list does not accept.
    ini.write("[EDITOR]\nGeometry=-90000 -90000 500 300\nColumnWidths=x\nSort=9 1\n");
    ini.close();
    editor_ = new ReminderListWindow("Tocsinet editor", file_.Database(), ini_.toUtf8().constData(),
                                     help_.toUtf8().constData());
    ProcessPending();
    list_ = editor_->findChild<platform::ColumnListView*>();
    EXPECT_TRUE(QGuiApplication::screenAt(editor_->geometry().center()));
    // 190 is the width this column has when nothing usable is remembered.
    EXPECT_EQ(list_->header()->sectionSize(1), 190);
    // -1 means that no column is sorted.
    EXPECT_EQ(list_->SortColumn(), -1);
}

TEST_F(EditorCommandsTest, ARememberedFrameHangingOffItsScreenIsMovedOntoIt) {
    // Saved on a larger screen or at a smaller scale: the centre is on this screen, the
    // rest is not.
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size(500, 300);
    // With 500 by 300 pixels, the first frame reaches about 200 past the right edge and 100 past
    // the bottom; the second does the same at the left and top. Both centres lie about 50 pixels
    // inside, so a check of the centre alone would accept them.
    const QPoint corners[] = {{room.right() - 300, room.bottom() - 200},
                              {room.left() - 200, room.top() - 100}};
    for (const QPoint& corner : corners) {
        SCOPED_TRACE(corner.x());
        editor_->Quit();
        ASSERT_TRUE(WaitUntil([this] { return editor_.isNull(); }));
        QFile ini(ini_);
        // WriteOnly empties the file first, so nothing saved by the editor that just quit remains,
        // in the second round as well.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[EDITOR]\nGeometry=%1 %2 %3 %4\n")
                      .arg(corner.x())
                      .arg(corner.y())
                      .arg(size.width())
                      .arg(size.height())
                      .toUtf8());
        ini.close();
        editor_ = new ReminderListWindow("Tocsinet editor", file_.Database(),
                                         ini_.toUtf8().constData(), help_.toUtf8().constData());
        ProcessPending();
        // The frame is moved, not made smaller.
        EXPECT_EQ(editor_->geometry().size(), size);
        EXPECT_TRUE(room.contains(editor_->geometry())) << editor_->x() << "," << editor_->y();
    }
}

// The help page stands on its own: every link inside it leads to a part of it, and it
// loads nothing from elsewhere.
TEST(HelpPage, IsSelfContained) {
    QFile file(QStringLiteral(TOCSINET_SOURCE_DIR "/resources/help/Tocsinet.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(page.contains(QStringLiteral("<title>Tocsinet Help</title>")));
    // Finds a src or href whose value does not start with #: "#top" passes, "other.html" fails.
    EXPECT_FALSE(
        page.contains(QRegularExpression(QStringLiteral("\\b(src|href)\\s*=\\s*\"(?!#)"))));
    // Style sheets and scripts could load things without any src or href, so these are ruled out
    // separately.
    EXPECT_FALSE(page.contains(QRegularExpression(QStringLiteral("url\\(|@import|<script"))));
    QRegularExpressionMatchIterator links =
        QRegularExpression(QStringLiteral("href=\"#([^\"]+)\"")).globalMatch(page);
    int count = 0;
    while (links.hasNext()) {
        // The part after the #, which must appear as an id on the same page.
        const QString id = links.next().captured(1);
        EXPECT_TRUE(page.contains(QStringLiteral("id=\"%1\"").arg(id))) << id.toStdString();
        count++;
    }
    // Without a least number of links, a page where the pattern matched nothing would pass the
    // loop unchecked.
    EXPECT_GT(count, 10);
}

}  // namespace
