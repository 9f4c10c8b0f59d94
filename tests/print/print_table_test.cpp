#include "print/print_table.h"

#include "platform/support/gui_application.h"
#include "print/support/pixels.h"

#include <QPainter>

#include <cmath>
#include <cstring>

namespace {

constexpr int kDotsPerMeterAt72Dpi = 2835;

// A white 72 dpi page and a painter on it in a 12-point font, as the printed list uses.
class PrintTableTest : public test_support::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        image_ = QImage(600, 300, QImage::Format_RGB32);
        image_.setDotsPerMeterX(kDotsPerMeterAt72Dpi);
        image_.setDotsPerMeterY(kDotsPerMeterAt72Dpi);
        image_.fill(Qt::white);
        painter_.begin(&image_);
        QFont font = painter_.font();
        font.setPointSize(12);
        painter_.setFont(font);
    }
    void TearDown() override {
        if (painter_.isActive()) painter_.end();
    }
    QImage& Page() {
        painter_.end();
        return image_;
    }

    static int Px(float v) { return static_cast<int>(std::floor(v + 0.5f)); }

    QImage image_;
    QPainter painter_;
    TABLE_COLUMN_ENTRY columns_[3] = {
        {20, "Reminder", 1, 0, 0}, {12, "What day?", 1, 0, 0}, {8, "Time", 4, 0, 0}};
};

TEST_F(PrintTableTest, ColumnsAreLaidOutInWidthsOfM) {
    PRINT_TABLE table(&painter_, 10, 20, 3, columns_, 0);
    const float m = table.GetCharWidth();
    EXPECT_GT(m, 5);
    EXPECT_FLOAT_EQ(columns_[0].XPos, 0);
    EXPECT_FLOAT_EQ(columns_[1].XPos, 20 * m);
    EXPECT_FLOAT_EQ(columns_[2].XPos, 32 * m);
    EXPECT_FLOAT_EQ(columns_[2].Width, 8 * m);
    EXPECT_FLOAT_EQ(table.GetTableWidth(), 40 * m);
    EXPECT_FLOAT_EQ(table.GetHeaderHeight(), 1.25f * table.GetFontHeight());
    EXPECT_FLOAT_EQ(table.GetCurYPos(), 20);
}

TEST_F(PrintTableTest, ARequestedWidthStretchesTheColumns) {
    PRINT_TABLE table(&painter_, 0, 0, 3, columns_, 400);
    const float widths[] = {200, 120, 80};
    const float positions[] = {0, 200, 320};
    for (int i = 0; i < 3; i++) {
        EXPECT_FLOAT_EQ(columns_[i].Width, widths[i]) << i;
        EXPECT_FLOAT_EQ(columns_[i].XPos, positions[i]) << i;
    }
    EXPECT_FLOAT_EQ(table.GetTableWidth(), 400);
}

TEST_F(PrintTableTest, ColumnBoundariesAndTheirRange) {
    PRINT_TABLE table(&painter_, 10, 0, 3, columns_, 400);
    struct Case {
        int column;
        float x;
    } cases[] = {{-1, -1}, {0, 10}, {1, 210}, {2, 330}, {3, 410}, {4, -1}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(table.GetColumnXCoord(c.column), c.x) << c.column;

    QRectF rect(1, 2, 3, 4);
    EXPECT_EQ(table.GetColumnXCoords(3, &rect), -1);
    EXPECT_EQ(table.GetColumnXCoords(-1, &rect), -1);
    EXPECT_EQ(rect, QRectF(1, 2, 3, 4));
    EXPECT_EQ(table.GetColumnXCoords(1, &rect), 0);
    EXPECT_FLOAT_EQ(rect.left(), 210);
    EXPECT_FLOAT_EQ(rect.right(), 330);
    EXPECT_FLOAT_EQ(rect.top(), 2);
}

TEST_F(PrintTableTest, HeaderIsABlackBandWithWhiteTitles) {
    std::strcpy(columns_[1].Title, "");
    PRINT_TABLE table(&painter_, 10, 20, 3, columns_, 450);
    table.DrawHeader();
    const int bottom = Px(20 + table.GetHeaderHeight());
    EXPECT_FLOAT_EQ(table.GetCurYPos(), 20 + table.GetHeaderHeight());
    EXPECT_EQ(painter_.pen().color(), QColor(Qt::black));
    const QImage& page = Page();

    const QRect band(QPoint(10, 20), QPoint(460, bottom));
    EXPECT_GT(pixels::CountDark(page, band), band.width() * band.height() * 3 / 4);
    EXPECT_EQ(pixels::CountDark(page, QRect(10, 19, 451, 1)), 0);
    EXPECT_EQ(pixels::CountDark(page, QRect(10, bottom + 1, 451, 3)), 0);
    EXPECT_EQ(pixels::CountDark(page, QRect(9, 20, 1, band.height())), 0);
    EXPECT_EQ(pixels::CountDark(page, QRect(461, 20, 1, band.height())), 0);

    // "Reminder" centred in the first column; the untitled column stays black.
    const QRect first(QPoint(10, 20), QPoint(235, bottom));
    const int left = pixels::Leftmost(page, first, pixels::IsLight);
    const int right = pixels::Rightmost(page, first, pixels::IsLight);
    ASSERT_GE(left, 0);
    EXPECT_NEAR((left + right) / 2.0, (10 + 235) / 2.0, 3);
    EXPECT_EQ(pixels::CountLight(page, QRect(QPoint(236, 20), QPoint(369, bottom))), 0);
    EXPECT_GT(pixels::CountLight(page, QRect(QPoint(370, 20), QPoint(460, bottom))), 0);
}

TEST_F(PrintTableTest, RowsStackAndTheGridClosesThem) {
    PRINT_TABLE table(&painter_, 10, 20, 3, columns_, 450);
    table.DrawHeader();
    char cells[3][128] = {"Stand-up", "Everyday", "9:30 AM"};
    table.DrawText(&cells[0][0], 128);
    const float end = table.DrawText(&cells[0][0], 128);
    const float fh = table.GetFontHeight();
    EXPECT_FLOAT_EQ(end, 20 + table.GetHeaderHeight() + 2 * (fh + 5));
    EXPECT_FLOAT_EQ(table.GetCurYPos(), end);
    table.DrawGridLines();
    const QImage& page = Page();

    const int headerBottom = Px(20 + table.GetHeaderHeight());
    const int y = Px(end);
    // ColumnCount + 1 rules, from the middle of the header band down to the last row.
    for (int x : {10, 235, 370, 460}) {
        EXPECT_EQ(pixels::CountDark(page, QRect(QPoint(x, headerBottom + 1), QPoint(x, y))),
                  y - headerBottom)
            << x;
        EXPECT_EQ(pixels::CountDark(page, QRect(x, y + 1, 1, 5)), 0) << x;
    }
    // Nothing else between the rules in the gap below the first row, and the closing line.
    const int gap = Px(20 + table.GetHeaderHeight() + fh) + 2;
    EXPECT_EQ(pixels::CountDark(page, QRect(10, gap, 451, 1)), 4);
    EXPECT_EQ(pixels::CountDark(page, QRect(10, y, 451, 1)), 451);
    EXPECT_EQ(
        pixels::CountDark(page, QRect(9, y, 1, 1)) + pixels::CountDark(page, QRect(461, y, 1, 1)),
        0);
}

TEST_F(PrintTableTest, CellsAreInsetFiveAndClippedToTheirColumn) {
    PRINT_TABLE table(&painter_, 10, 20, 3, columns_, 450);
    table.DrawHeader();
    const float top = table.GetCurYPos();
    // A message far wider than its column, and slots that fill their stride without a
    // terminating NUL: each text ends where its slot ends.
    char cells[3][32];
    std::memset(cells[0], 'W', sizeof cells[0]);
    std::memset(cells[1], 0, sizeof cells[1]);
    std::memset(cells[2], '8', sizeof cells[2]);
    cells[2][4] = '\0';
    table.DrawText(&cells[0][0], 32);
    const QImage& page = Page();
    const QRect row(QPoint(0, Px(top) + 1), QPoint(599, Px(top + table.GetFontHeight())));

    const QRect first(QPoint(11, row.top()), QPoint(234, row.bottom()));
    const int left = pixels::Leftmost(page, first, pixels::IsDark);
    EXPECT_GE(left, 10 + 5);
    EXPECT_LE(left, 10 + 5 + 2);
    EXPECT_GT(pixels::CountDark(page, QRect(QPoint(225, row.top()), QPoint(234, row.bottom()))), 0);
    // Cut off at the first rule's position: the empty second column stays white.
    EXPECT_EQ(pixels::CountDark(page, QRect(QPoint(237, row.top()), QPoint(369, row.bottom()))), 0);
    // The right-aligned "8888" ends 5 + 2 pixels left of the table's right edge.
    const int right = pixels::Rightmost(
        page, QRect(QPoint(371, row.top()), QPoint(459, row.bottom())), pixels::IsDark);
    EXPECT_LE(right, 460 - 5 - 2);
    EXPECT_GE(right, 460 - 5 - 2 - 4);
}

TEST_F(PrintTableTest, SetTableYPosMovesTheNextHeader) {
    PRINT_TABLE table(&painter_, 10, 20, 3, columns_, 450);
    table.SetTableYPos(100);
    EXPECT_FLOAT_EQ(table.GetCurYPos(), 20);
    table.DrawHeader();
    EXPECT_FLOAT_EQ(table.GetCurYPos(), 100 + table.GetHeaderHeight());
    const QImage& page = Page();
    EXPECT_EQ(pixels::CountDark(page, QRect(10, 20, 451, 60)), 0);
    EXPECT_GT(pixels::CountDark(page, QRect(10, 100, 451, 5)), 451 * 4);
}

}  // namespace
