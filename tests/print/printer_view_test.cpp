#include "print/printer_view.h"

#include "platform/print_job.h"
#include "platform/support/gui_application.h"
#include "print/support/pdf_page.h"
#include "print/support/pixels.h"
#include "print/support/reminders_file.h"
#include "util/drawing_helpers.h"

#include <QApplication>
#include <QDate>
#include <QFontMetricsF>
#include <QLocale>
#include <QPrinter>

#include <cmath>
#include <string>
#include <vector>

namespace {

using reminders_file::DateReminder;
using reminders_file::Reminder;

// The page dated 7 March 2000.
class DatedPage : public platform::Printable {
public:
    explicit DatedPage(PrinterView& view) : view_(view) {}
    void Draw(QPainter& painter, const QRect& update) override {
        view_.DrawPage(painter, update, 2000, 3, 7);
    }

private:
    PrinterView& view_;
};

// Prints pages as the editor does, to a PDF file, and reads them back.
class PrinterViewTest : public test_support::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        pdf_ = file_.FilePath("list.pdf");
        pdf_page::PrintJobsTo(pdf_);
    }
    void TearDown() override { platform::SetPrinterFactory(nullptr); }

    // Prints the store's current result set page by page, as the editor does; dated
    // 7 March 2000 unless today. page_ and text_ are page 1, pages_ their number.
    void Print(bool today = false, int timeFormat = 12) {
        platform::PrintJob job(QStringLiteral("Tocsinet"));
        ASSERT_TRUE(job.BeginJob());
        printable_ = job.PrintableRect();
        PrinterView view(printable_, file_.Database(), timeFormat);
        DatedPage dated(view);
        platform::Printable& page = today ? static_cast<platform::Printable&>(view) : dated;
        int drawn = 0;
        do {
            view.SetPage(++drawn);
            job.DrawView(page, view.Bounds(), QPoint(0, 0));
            job.SpoolPage();
        } while (view.MoreRows() && drawn < 1000);
        ASSERT_TRUE(job.CommitJob());
        pages_ = pdf_page::PageCount(pdf_);
        ASSERT_EQ(pages_, drawn);
        page_ = pdf_page::Render(pdf_, file_.FilePath("list"));
        ASSERT_FALSE(page_.isNull());
        text_ = pdf_page::LayoutText(pdf_);
    }

    // Where the table's rules fall on the rendered page, and its header band and row
    // heights, measured as the table measures them: 12 points on a 72 dpi page.
    void MeasureTable() {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(72);
        QFont font = QApplication::font();
        font.setPointSize(12);
        const QFontMetricsF metrics(font, &printer);
        const float m = metrics.horizontalAdvance(QStringLiteral("m"));
        fontHeight_ = metrics.ascent() + metrics.descent() + metrics.leading();
        const QPoint o = printable_.topLeft();
        for (int i = 0; i < 4; i++)
            rules_[i] = o.x() + Px(m * (i == 0 ? 0 : i == 1 ? 20 : i == 2 ? 32 : 40));
        tableTop_ = o.y() + 36;
        headerBottom_ = o.y() + Px(36 + 1.25f * fontHeight_);
    }
    int RowsEnd(int rows) const {
        return printable_.top() + Px(36 + 1.25f * fontHeight_ + rows * (fontHeight_ + 5));
    }
    static int Px(float v) { return static_cast<int>(std::floor(v + 0.5f)); }

    // The line of the page text that holds needle, without its outer blanks.
    std::string LineWith(const char* needle) const {
        for (const QString& line : text_.split(QLatin1Char('\n')))
            if (line.contains(QString::fromUtf8(needle))) return line.simplified().toStdString();
        return std::string();
    }

    reminders_file::RemindersFile file_;
    QString pdf_;
    QRect printable_;
    QImage page_;
    QString text_;
    int pages_ = 0;
    int rules_[4] = {};
    float fontHeight_ = 0;
    int tableTop_ = 0;
    int headerBottom_ = 0;
};

TEST_F(PrinterViewTest, PageHoldsTheBandsAndOneRowPerReminder) {
    file_.Add(Reminder(FREQ_DAILY, "Stand-up", 9, 30));
    file_.Add(DateReminder("Dentist", 3, 7, 2000, 14, 0, 7));
    file_.Add(Reminder(FREQ_WEEKLY, "Team lunch", 12, 0, 5));
    ASSERT_EQ(file_.Database()->Query(nullptr, QUERY_NEW), 3);
    Print();

    EXPECT_EQ(LineWith("Page"), "Tocsinet Page 1");
    EXPECT_EQ(LineWith("Reminder"), "Reminder What day? Time");
    EXPECT_EQ(LineWith("Stand-up"), "Stand-up Everyday 9:30 AM");
    EXPECT_EQ(LineWith("Dentist"), "Dentist Mar 7th, 2000 2:00 PM");
    EXPECT_EQ(LineWith("Team lunch"), "Team lunch Fridays 12:00 PM");
    EXPECT_EQ(LineWith("version"), "Tocsinet, version 1.1b www.quillfen.example March 07, 2000");
    EXPECT_LT(text_.indexOf(QStringLiteral("Stand-up")), text_.indexOf(QStringLiteral("Dentist")));
    EXPECT_LT(text_.indexOf(QStringLiteral("Dentist")),
              text_.indexOf(QStringLiteral("Team lunch")));

    MeasureTable();
    const QRect& p = printable_;
    // The title band: the printable width, 19 rows from the top, then white.
    EXPECT_EQ(pixels::CountDark(page_, QRect(p.left(), p.top(), 1, 19)), 19);
    EXPECT_EQ(pixels::CountDark(page_, QRect(p.right(), p.top(), 1, 19)), 19);
    EXPECT_EQ(pixels::CountDark(page_, QRect(p.left(), p.top() + 19, p.width(), 17)), 0);
    EXPECT_EQ(pixels::CountDark(page_, QRect(p.left() - 1, p.top(), 1, 19)), 0);
    // "Tocsinet" centred in it, "Page 1" and two blanks at its right end, both white.
    const QRect title(QPoint(p.left(), p.top()), QPoint(p.right(), p.top() + 18));
    const int nameLeft = pixels::Leftmost(page_, title, pixels::IsLight);
    EXPECT_NEAR(nameLeft, p.left() + p.width() / 2 - 40, 12);
    const int pageRight = pixels::Rightmost(page_, title, pixels::IsLight);
    EXPECT_GE(pageRight, p.right() - 14);
    EXPECT_LE(pageRight, p.right() - 8);

    // The table: header band 18 points below the title band, 40 widths of "m" wide.
    EXPECT_EQ(
        pixels::CountDark(page_, QRect(rules_[0], tableTop_, 1, headerBottom_ - tableTop_ + 1)),
        headerBottom_ - tableTop_ + 1);
    EXPECT_EQ(
        pixels::CountDark(page_, QRect(rules_[0], tableTop_ - 1, rules_[3] - rules_[0] + 1, 1)), 0);
    EXPECT_EQ(pixels::CountDark(page_, QRect(rules_[3] + 1, tableTop_, 3, 20)), 0);
    // Four rules down to the end of the rows, and the closing line there.
    const int end = RowsEnd(3);
    for (int x : rules_)
        EXPECT_EQ(pixels::CountDark(page_, QRect(x, headerBottom_, 1, end - headerBottom_ + 1)),
                  end - headerBottom_ + 1)
            << x;
    EXPECT_EQ(pixels::CountDark(page_, QRect(rules_[0], end, rules_[3] - rules_[0] + 1, 1)),
              rules_[3] - rules_[0] + 1);
    EXPECT_EQ(pixels::CountDark(page_, QRect(rules_[0], end + 1, p.width(), 10)), 0);

    // The footer band: the last 19 rows of the printable area.
    EXPECT_EQ(pixels::CountDark(page_, QRect(p.left(), p.bottom() - 18, 1, 19)), 19);
    EXPECT_EQ(pixels::CountDark(page_, QRect(p.right(), p.bottom() - 18, 1, 19)), 19);
    EXPECT_EQ(pixels::CountDark(page_, QRect(p.left(), p.bottom() - 19, p.width(), 1)), 0);
}

TEST_F(PrinterViewTest, WithoutRemindersTheRulesStayInTheHeaderBand) {
    file_.Database()->Query(nullptr, QUERY_NEW);
    Print();
    MeasureTable();
    EXPECT_EQ(LineWith("Reminder"), "Reminder What day? Time");
    EXPECT_EQ(LineWith("Page"), "Tocsinet Page 1");
    EXPECT_EQ(LineWith("version"), "Tocsinet, version 1.1b www.quillfen.example March 07, 2000");
    // Everything between the header band and the footer band is white.
    const QRect body(QPoint(printable_.left(), headerBottom_ + 1),
                     QPoint(printable_.right(), printable_.bottom() - 19));
    EXPECT_EQ(pixels::CountDark(page_, body), 0);
    // The closing line is the header band's last row.
    EXPECT_EQ(
        pixels::CountDark(page_, QRect(rules_[0], headerBottom_, rules_[3] - rules_[0] + 1, 1)),
        rules_[3] - rules_[0] + 1);
}

TEST_F(PrinterViewTest, RowsAreTheStoresCurrentResultSet) {
    file_.Add(Reminder(FREQ_DAILY, "Stand-up", 9, 30));
    file_.Add(DateReminder("Dentist", 3, 7, 2000, 14, 0));
    file_.Add(Reminder(FREQ_DAILY, "Walk", 15, 0));
    ASSERT_EQ(file_.Database()->Query("Frequency = 4", QUERY_NEW), 2);
    Print();
    EXPECT_EQ(LineWith("Stand-up"), "Stand-up Everyday 9:30 AM");
    EXPECT_EQ(LineWith("Walk"), "Walk Everyday 3:00 PM");
    EXPECT_FALSE(text_.contains(QStringLiteral("Dentist")));
}

TEST_F(PrinterViewTest, ALongMessageEndsInAnEllipsisBeforeItsColumnsRule) {
    // Frequency 0 has no "What day?" text, so its cell would show whatever spilled into it.
    file_.Add(Reminder(0, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 0, 0));
    file_.Database()->Query(nullptr, QUERY_NEW);
    Print();
    MeasureTable();
    const QRect row(QPoint(rules_[0] + 1, headerBottom_ + 1),
                    QPoint(rules_[1] - 1, RowsEnd(1) - 1));
    EXPECT_GT(pixels::CountDark(page_, row.adjusted(row.width() - 20, 0, 0, 0)), 0);
    const QRect second(QPoint(rules_[1] + 1, headerBottom_ + 1),
                       QPoint(rules_[2] - 1, RowsEnd(1) - 1));
    EXPECT_EQ(pixels::CountDark(page_, second), 0);
    const std::string line = LineWith("WWW");
    EXPECT_NE(line.find("W\xe2\x80\xa6"), std::string::npos) << line;  // "W…"
    EXPECT_EQ(line.substr(line.size() - 8), "12:00 AM");
}

TEST_F(PrinterViewTest, EveryReminderIsPrintedOnceOnAsManyFullPagesAsNeeded) {
    const int count = 100;
    for (int i = 0; i < count; i++) {
        const std::string message = "Reminder number " + std::to_string(i) + " end";
        file_.Add(Reminder(FREQ_DAILY, message.c_str(), 8, i % 60));
    }
    file_.Database()->Query(nullptr, QUERY_NEW);
    Print();
    ASSERT_GE(pages_, 2);
    MeasureTable();
    std::vector<int> seen(count, 0);
    int firstPageRows = 0;
    for (int page = 1; page <= pages_; ++page) {
        text_ = pdf_page::LayoutText(pdf_, page);
        EXPECT_EQ(LineWith("Page"), "Tocsinet Page " + std::to_string(page));
        EXPECT_EQ(LineWith("What day?"), "Reminder What day? Time");
        EXPECT_EQ(LineWith("version"),
                  "Tocsinet, version 1.1b www.quillfen.example March 07, 2000");
        int rows = 0;
        for (int i = 0; i < count; i++)
            if (text_.contains(QStringLiteral("Reminder number %1 end").arg(i))) ++seen[i], ++rows;
        if (page == 1) firstPageRows = rows;
        // The line closing the page's rows is whole and above the footer band.
        const QImage image = pdf_page::Render(pdf_, file_.FilePath("page"), page);
        const int end = RowsEnd(rows);
        EXPECT_LE(end, printable_.bottom() - 18) << page;
        EXPECT_EQ(pixels::CountDark(image, QRect(rules_[0], end, rules_[3] - rules_[0] + 1, 1)),
                  rules_[3] - rules_[0] + 1)
            << page;
        EXPECT_EQ(
            pixels::CountDark(image, QRect(printable_.left(), printable_.bottom() - 18, 1, 19)),
            19);
    }
    for (int i = 0; i < count; i++) EXPECT_EQ(seen[i], 1) << i;
    // Every page but the last is full, and a further row would reach the footer band.
    EXPECT_GE(RowsEnd(firstPageRows + 1), printable_.bottom() - 18);
    EXPECT_EQ(pages_, (count + firstPageRows - 1) / firstPageRows);
}

TEST_F(PrinterViewTest, TimesFollowTheTwentyFourHourSetting) {
    file_.Add(Reminder(FREQ_DAILY, "Walk", 15, 5));
    file_.Database()->Query(nullptr, QUERY_NEW);
    Print(false, 24);
    EXPECT_EQ(LineWith("Walk"), "Walk Everyday 15:05");
}

TEST_F(PrinterViewTest, FooterCarriesTodaysDate) {
    file_.Database()->Query(nullptr, QUERY_NEW);
    Print(true);
    const QString today =
        QLocale::c().toString(QDate::currentDate(), QStringLiteral("MMMM dd, yyyy"));
    EXPECT_EQ(LineWith("version"),
              "Tocsinet, version 1.1b www.quillfen.example " + today.toStdString());
}

}  // namespace
