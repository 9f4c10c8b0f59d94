/*
 * Prints small views to a PDF file in a temporary directory and reads the file back to check
 * pages, title, text and pixels. A job goes through BeginJob, then DrawView and SpoolPage for each
 * page, then CommitJob; the file is read only after the commit. The panel tests answer the page
 * setup and print dialogs by program.
 */
#include "platform/print_job.h"

#include "platform/support/gui_application.h"
#include "print/support/modal_answer.h"
#include "print/support/pdf_page.h"

#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Draws a black bar 100 x 10 points at its top-left corner and a line of text below it.
class BarView : public platform::Printable {
public:
    explicit BarView(const char* text) : text_(text) {}
    void Draw(QPainter& painter, const QRect& update) override {
        // Kept so that a test can see which rectangle DrawView handed over.
        updates.push_back(update);
        painter.fillRect(QRect(0, 0, 100, 10), Qt::black);
        painter.drawText(QPointF(0, 30), QString::fromLatin1(text_));
    }
    std::vector<QRect> updates;

private:
    // The pointer is kept, not the text, so the string must outlive the view; the tests pass
    // literals.
    const char* text_;
};

class PrintJobTest : public test_support::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        pdf_ = dir_.filePath(QStringLiteral("job.pdf"));
        pdf_page::PrintJobsTo(pdf_);
    }
    // The factory is set outside the fixture and would stay for later tests. One test's factory
    // also captures this, so it must go before the fixture does.
    void TearDown() override { platform::SetPrinterFactory(nullptr); }

    QTemporaryDir dir_;
    QString pdf_;
};

TEST_F(PrintJobTest, DrawsTheViewInPointsAtThePrintableOrigin) {
    platform::PrintJob job(QStringLiteral("Tocsinet"));
    ASSERT_TRUE(job.BeginJob());
    // The rectangle is measured from the corner of the sheet, which is why left must be above 0.
    const QRect printable = job.PrintableRect();
    // A4 in points, inside its margins.
    EXPECT_GT(printable.left(), 0);
    EXPECT_LE(printable.right(), 595);
    EXPECT_GT(printable.width(), 450);
    EXPECT_LE(printable.bottom(), 842);

    BarView view("Hello page");
    job.DrawView(view, QRect(0, 0, printable.width(), printable.height()), QPoint(0, 0));
    job.SpoolPage();
    ASSERT_TRUE(job.CommitJob());

    EXPECT_EQ(pdf_page::PageCount(pdf_), 1);
    EXPECT_EQ(pdf_page::Title(pdf_), QStringLiteral("Tocsinet"));
    EXPECT_TRUE(pdf_page::LayoutText(pdf_).contains(QStringLiteral("Hello page")));

    const QImage page = pdf_page::Render(pdf_, dir_.filePath(QStringLiteral("page")));
    ASSERT_FALSE(page.isNull());
    // A4 is 595 x 842 points, so this size means one pixel a point, and the offsets below can be
    // used as they are.
    EXPECT_EQ(page.size(), QSize(595, 842));
    const QPoint o = printable.topLeft();
    // The bar covers x 0 to 99 and y 0 to 9 from the origin. (1, 1) and (98, 8) lie inside it,
    // (102, 5) to its right, (50, 12) between it and the text, and the last point outside the
    // printable area.
    EXPECT_EQ(qGray(page.pixel(o + QPoint(1, 1))), 0);
    EXPECT_EQ(qGray(page.pixel(o + QPoint(98, 8))), 0);
    EXPECT_EQ(qGray(page.pixel(o + QPoint(102, 5))), 255);
    EXPECT_EQ(qGray(page.pixel(o + QPoint(50, 12))), 255);
    EXPECT_EQ(qGray(page.pixel(o - QPoint(1, 1))), 255);
}

TEST_F(PrintJobTest, EachSpooledPageIsOnePageAndWhereMovesTheView) {
    platform::PrintJob job(QStringLiteral("Tocsinet"));
    ASSERT_TRUE(job.BeginJob());
    BarView one("page one"), two("page two");
    job.DrawView(one, QRect(0, 0, 200, 100), QPoint(0, 0));
    job.SpoolPage();
    job.DrawView(two, QRect(0, 0, 200, 100), QPoint(40, 200));
    job.SpoolPage();
    ASSERT_TRUE(job.CommitJob());

    EXPECT_EQ(pdf_page::PageCount(pdf_), 2);
    // The view was drawn once, with its rectangle in its own coordinates.
    EXPECT_EQ(one.updates, std::vector<QRect>{QRect(0, 0, 200, 100)});
    EXPECT_TRUE(pdf_page::LayoutText(pdf_).contains(QStringLiteral("page one")));
    const QImage page2 = pdf_page::Render(pdf_, dir_.filePath(QStringLiteral("page2")), 2);
    ASSERT_FALSE(page2.isNull());
    // The offset counts from the printable corner, not the sheet's. The bar must start here, with
    // white two pixels to the left and two above.
    const QPoint o = job.PrintableRect().topLeft() + QPoint(40, 200);
    EXPECT_EQ(qGray(page2.pixel(o + QPoint(1, 1))), 0);
    EXPECT_EQ(qGray(page2.pixel(o + QPoint(-2, 1))), 255);
    EXPECT_EQ(qGray(page2.pixel(o + QPoint(1, -2))), 255);
}

TEST_F(PrintJobTest, BeginFailsWhenTheFileCannotBeWritten) {
    // This replaces the factory from SetUp and must come before the job. The directories in the
    // path do not exist, so the file cannot be created.
    platform::SetPrinterFactory([this] {
        auto printer = std::make_unique<QPrinter>();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(dir_.filePath(QStringLiteral("missing/dir/job.pdf")));
        return printer;
    });
    platform::PrintJob job(QStringLiteral("Tocsinet"));
    EXPECT_FALSE(job.BeginJob());
    EXPECT_FALSE(job.CommitJob());
}

TEST_F(PrintJobTest, PanelsReportWhetherTheUserConfirmed) {
    for (const bool accept : {true, false}) {
        platform::PrintJob job(QStringLiteral("Tocsinet"));
        // The answers must be ready before a panel opens, since each call returns only when its
        // dialog has been answered. There is one for each panel, in the order of the calls.
        ModalAnswers answers({accept, accept});
        EXPECT_EQ(job.ConfigPage(nullptr), accept);
        EXPECT_EQ(job.ConfigJob(nullptr), accept);
        EXPECT_EQ(answers.Answered(), QStringList({QStringLiteral("QPageSetupDialog"),
                                                   QStringLiteral("QPrintDialog")}));
    }
}

// With a parent given, both dialogs must be window modal, which leaves the program's other windows
// usable.
TEST_F(PrintJobTest, PanelsBlockOnlyTheirParentWindow) {
    QWidget parent;
    parent.show();
    platform::PrintJob job(QStringLiteral("Tocsinet"));
    ModalAnswers answers({true, true});
    ASSERT_TRUE(job.ConfigPage(&parent));
    ASSERT_TRUE(job.ConfigJob(&parent));
    EXPECT_EQ(answers.Modalities(),
              (std::vector<Qt::WindowModality>{Qt::WindowModal, Qt::WindowModal}));
}

TEST_F(PrintJobTest, ConfirmedPanelsKeepThePdfFile) {
    platform::PrintJob job(QStringLiteral("Tocsinet"));
    ModalAnswers answers({true, true});
    ASSERT_TRUE(job.ConfigPage(nullptr));
    ASSERT_TRUE(job.ConfigJob(nullptr));
    ASSERT_TRUE(job.BeginJob());
    BarView view("after panels");
    job.DrawView(view, QRect(0, 0, 200, 100), QPoint(0, 0));
    job.SpoolPage();
    ASSERT_TRUE(job.CommitJob());
    // The page count is read from the path set in SetUp, so it also shows that confirming the
    // dialogs did not send the output elsewhere.
    EXPECT_EQ(pdf_page::PageCount(pdf_), 1);
}

}  // namespace
