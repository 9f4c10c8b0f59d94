// The clock a reminder's time is shown on, everywhere a person meets it: TimeFormat=24 in
// the settings file beside the reminders gives the 24-hour clock in the editor's list, the
// Reminder dialog (which reads the time back as it showed it), the alert window's date
// line, the printout and `tocsinet-db list`; without it, the 12-hour clock.
#include "app/tocsinet_deskbar_view.h"
#include "editor/reminder_item.h"
#include "editor/reminder_list_window.h"
#include "editor/support/editor_fixture.h"
#include "editor/time_control.h"
#include "platform/column_list_view.h"
#include "platform/print_job.h"
#include "platform/support/audio_capture.h"
#include "print/support/modal_answer.h"
#include "print/support/pdf_page.h"
#include "reminders/reminder_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

#include <ctime>
#include <functional>
#include <memory>

namespace {

using editor_test::Reminder;
using test_support::ProcessPending;
using test_support::WaitUntil;

// The two reminders every place shows, in record order: a noon hour, where the clocks
// are easily confused, and an evening one.
const struct {
    const char* message;
    int hour, minute;
} kReminders[] = {{"Lunch", 12, 30}, {"Evening walk", 21, 5}};

// A reminders file with kReminders and, beside it, the settings file asking for a clock.
class Home {
public:
    explicit Home(int timeFormat) {
        for (const auto& r : kReminders)
            file.Add(Reminder(FREQ_DAILY, r.message, r.hour, r.minute));
        QFile ini(file.FilePath("Tocsinet.ini"));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[GENERAL]\nTimeFormat=%1\n").arg(timeFormat).toUtf8());
    }
    ~Home() {
        if (editor) editor->Quit();
        ProcessPending();
    }
    ReminderListWindow* Editor() {
        if (!editor)
            editor = new ReminderListWindow("Tocsinet editor", file.Database(),
                                            file.FilePath("Tocsinet.ini").toUtf8().constData(),
                                            "/nonexistent/help.html");
        return editor;
    }
    platform::ColumnListView* List() { return Editor()->findChild<platform::ColumnListView*>(); }

    editor_test::RemindersFile file;
    QPointer<ReminderListWindow> editor;
};

// The lines of text that name message, one for each line.
QStringList LinesNaming(const QString& text) {
    QStringList lines;
    for (const auto& r : kReminders)
        for (const QString& line : text.split('\n'))
            if (line.contains(QString::fromUtf8(r.message))) lines << line;
    return lines;
}

// The time column of each row, found among the texts either clock gives ("?" for none).
QStringList InTheList(Home& home) {
    QStringList times;
    for (int i = 0; i < home.List()->CountItems(); i++) {
        QString shown = QStringLiteral("?");
        for (const char* text : {"12:30 PM", "9:05 PM", "12:30", "21:05"}) {
            const ReminderItem probe(nullptr, 0, "", "", text);
            if (ReminderItem::MyCompare(home.List()->ItemAt(i), &probe, 3) == 0) shown = text;
        }
        times << shown;
    }
    return times;
}

// Opens each reminder in the Edit dialog and presses Ok on the time as shown: the stored
// time must stay what it was.
QStringList InTheReminderDialog(Home& home) {
    QStringList shown;
    for (int i = 0; i < 2; i++) {
        home.List()->selectionModel()->clearSelection();
        home.List()->Select(i);
        bool pressed = false;
        editor_test::WhenWindowUp("Edit this reminder", [&](QWidget* dialog) {
            shown << dialog->findChild<TimeControl*>()->findChild<QLineEdit*>()->text();
            dialog->findChild<QPushButton*>("Ok button")->click();
            pressed = true;
        });
        home.Editor()->PostMessage(platform::Message(ReminderListWindow::MSG_REMINDER_EDIT));
        EXPECT_TRUE(WaitUntil([&] {
            return pressed && !platform::Window::FindByTitle(QStringLiteral("Edit this reminder"));
        }));
        ProcessPending();
        REMINDER_DATA stored = {};
        EXPECT_TRUE(home.file.Read(i, &stored));
        EXPECT_EQ(stored.Hour * 60 + stored.Minute, kReminders[i].hour * 60 + kReminders[i].minute)
            << "read back from " << shown.value(i).toStdString();
    }
    return shown;
}

QStringList OnTheAlertWindows(Home& home) {
    test_support::AudioCapture capture;  // their beeps go nowhere
    Tocsinet_DeskBarView view(
        QRect(QPoint(0, 0), QPoint(16, 16)),
        QFileInfo(QString::fromStdString(home.file.Path())).absolutePath().toUtf8().constData());
    QStringList lines;
    for (const auto& r : kReminders) {
        struct tm now = {};  // Tue Mar 7, 2000 (TZ=UTC), at the reminder's time
        now.tm_year = 100, now.tm_mon = 2, now.tm_mday = 7, now.tm_hour = r.hour,
        now.tm_min = r.minute;
        now.tm_isdst = -1;
        mktime(&now);
        view.CheckReminders(&now);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<ReminderWindow*>(widget);
            if (!window || !window->isVisible()) continue;
            QStringList texts;
            for (QLabel* label : window->findChildren<QLabel*>()) texts << label->text();
            lines << texts.join('|');
            window->close();
        }
        ProcessPending();
    }
    return lines;
}

QStringList OnThePrintout(Home& home) {
    const QString pdf = home.file.FilePath("list.pdf");
    pdf_page::PrintJobsTo(pdf);
    ModalAnswers answers({true, true});  // the page setup and the print panel
    home.Editor()->PostMessage(platform::Message(ReminderListWindow::MSG_REMINDER_PRINT));
    EXPECT_TRUE(WaitUntil([&] { return pdf_page::PageCount(pdf) == 1; }, 20000));
    platform::SetPrinterFactory(nullptr);
    return LinesNaming(pdf_page::LayoutText(pdf));
}

QStringList ListedByTheTool(Home& home) {
    return LinesNaming(
        pdf_page::Run(QStringLiteral(TOCSINET_BINARY_DIR "/tocsinet-db"),
                      {QStringLiteral("list"), QString::fromStdString(home.file.Path())}));
}

// The times in lines, one a line: "h:mm AM", "hh:mm PM" or "hh:mm".
QStringList TimesIn(const QStringList& lines) {
    static const QRegularExpression time(QStringLiteral("\\d{1,2}:\\d\\d(?: [AP]M)?"));
    QStringList times;
    for (const QString& line : lines) {
        QString last;  // a line's time is its last one
        for (auto it = time.globalMatch(line); it.hasNext();) last = it.next().captured();
        times << last;
    }
    return times;
}

class TimeFormatPlacesTest : public test_support::GuiTest {};

TEST_F(TimeFormatPlacesTest, EveryPlaceShowsTheClockTheSettingAsksFor) {
    const struct {
        const char* place;
        std::function<QStringList(Home&)> shown;
        QStringList at12, at24;
    } places[] = {
        {"editor list", InTheList, {"12:30 PM", "9:05 PM"}, {"12:30", "21:05"}},
        {"Reminder dialog", InTheReminderDialog, {"12:30 PM", "09:05 PM"}, {"12:30", "21:05"}},
        {"alert window", OnTheAlertWindows, {"12:30 PM", "9:05 PM"}, {"12:30", "21:05"}},
        {"printout", OnThePrintout, {"12:30 PM", "9:05 PM"}, {"12:30", "21:05"}},
        {"tocsinet-db list", ListedByTheTool, {"12:30 PM", "9:05 PM"}, {"12:30", "21:05"}},
    };
    for (const auto& c : places) {
        for (const int format : {12, 24}) {
            Home home(format);
            const QStringList lines = c.shown(home);
            EXPECT_EQ(TimesIn(lines).join(", ").toStdString(),
                      (format == 24 ? c.at24 : c.at12).join(", ").toStdString())
                << c.place << " at TimeFormat=" << format << ": "
                << lines.join(" / ").toStdString();
        }
    }
}

}  // namespace
