/*
 * Checks how a ReminderItem paints its cells, how tall it makes its row and how two items compare,
 * mostly by reading pixels back. One fixture draws single cells into a magenta image, so remaining
 * magenta shows what was not painted; the other puts items in a real list, which adds selection
 * and column positions. Update sets an item's height from a font, so it has to run before Height()
 * is used to size a cell. Items hold a plain pointer to their icon, which the fixtures own and
 * keep alive for longer.
 */
#include "editor/reminder_item.h"

#include "editor/list_icons.h"
#include "platform/bitmap.h"
#include "platform/fonts.h"
#include "platform/support/gui_application.h"
#include "platform/system_colors.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <cmath>

namespace {

using platform::ColumnListView;

// Grey and white are the expected backgrounds of selected and unselected rows. Magenta is the
// marker filled in before drawing.
const QColor kSelected(178, 178, 178);
const QColor kWhite(255, 255, 255);
const QColor kMagenta(255, 0, 255);

QColor SystemColor(int index) { return QColor::fromRgba(platform::SystemColorTable()[index]); }

// Cells drawn straight into an image, outside any list (so never selected).
class ReminderItemDrawTest : public test_support::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Declared in the fixture rather than in the tests so that it outlives the items, which
        // are locals of the tests.
        icon = std::make_unique<platform::Bitmap>(GreenIconBits, 16, 16);
        image = QImage(200, 60, QImage::Format_ARGB32);
        image.fill(kMagenta);
    }
    // The painter is local, so painting has ended before a test reads the image. With complete set
    // the item fills the cell's background first; without it, what was there stays.
    void Draw(ReminderItem& item, const QRect& cell, int column, bool complete) {
        QPainter painter(&image);
        painter.setFont(platform::FixedFont());
        item.DrawItemColumn(painter, cell, column, complete);
    }
    bool UntouchedOutside(const QRect& cell) const {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (!cell.contains(x, y) && image.pixelColor(x, y) != kMagenta) return false;
        return true;
    }
    // Rows of the cell holding ink darker than mid grey.
    std::pair<int, int> InkRows(const QRect& cell) const {
        // Both rows are inclusive, and {-1, -1} means no ink was found. On a painted cell the
        // white background reads 255 and black text 0, so the limit of 128 also takes in the
        // darker half of smoothed edges.
        int top = -1, bottom = -1;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    if (top < 0) top = y;
                    bottom = y;
                }
        return {top, bottom};
    }

    std::unique_ptr<platform::Bitmap> icon;
    QImage image;
};

TEST_F(ReminderItemDrawTest, ATextIsCutAtItsCellAndSitsOnTheCentredBaseline) {
    // Far wider than the 60 pixel cell, so the text has to be cut at the right edge.
    ReminderItem item(icon.get(), 3, "HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH", "", "");
    item.Update(platform::FixedFont());
    const QRect cell(40, 10, 60, item.Height());
    Draw(item, cell, 1, true);
    EXPECT_TRUE(UntouchedOutside(cell));
    EXPECT_EQ(image.pixelColor(cell.left(), cell.top()), kWhite);
    EXPECT_EQ(image.pixelColor(cell.right(), cell.bottom()), kWhite);

    const QFontMetricsF plain(platform::PlainFont());
    // The baseline comes from the plain font's ascent and descent, each rounded up, although the
    // text is drawn in the fixed font. In a row 20 high starting at 10, an ascent of 12 and a
    // descent of 4 give 10 + 2 + 12 = 24.
    const double a = std::ceil(plain.ascent()), d = std::ceil(plain.descent());
    const double baseline = cell.top() + (item.Height() - (a + d)) * 0.5 + a;
    const auto [top, bottom] = InkRows(cell);
    ASSERT_GE(top, 0) << "the text was drawn";
    // The last inked row is inclusive, so the row after it is the one to compare with the
    // baseline.
    EXPECT_NEAR(bottom + 1, baseline, 1.0) << "capital letters stand on the baseline";
    int left = -1;
    // Goes column by column from the left and stops after the first column with ink.
    for (int x = cell.left(); x <= cell.right() && left < 0; ++x)
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < 128) left = x;
    EXPECT_NEAR(left, cell.left() + 2, 1) << "the text starts 2 pixels into the cell";
    EXPECT_GE(InkRows(QRect(cell.right() - 3, cell.top(), 4, cell.height())).first, 0)
        << "the long text runs to the cell's edge";
}

TEST_F(ReminderItemDrawTest, TheIconSitsInATransparentSquareMovedDownInTallRows) {
    for (int height : {20, 31}) {
        image.fill(kMagenta);
        ReminderItem item(icon.get(), 0, "", "", "");
        const QRect cell(10, 5, 20, height);
        Draw(item, cell, 0, true);
        EXPECT_TRUE(UntouchedOutside(cell));
        // The 16 pixel icon has a margin of 2 in a 20 pixel square, and half of any extra height,
        // rounded up, goes above it: a height of 20 gives 5 + 2 = 7, and 31 gives 5 + 2 + 6 = 13.
        const int top = cell.top() + 2 + static_cast<int>(std::ceil((height - 20) * 0.5));
        const int left = cell.left() + 2;
        EXPECT_EQ(image.pixelColor(left + 7, top + 1), SystemColor(0))
            << "outline tip, height " << height;
        EXPECT_EQ(image.pixelColor(left + 7, top + 7), SystemColor(56)) << "fill";
        EXPECT_EQ(image.pixelColor(left + 7, top), kWhite) << "transparent corner shows the row";
        EXPECT_EQ(image.pixelColor(left, top), kWhite);
    }
}

TEST_F(ReminderItemDrawTest, AnIncompleteUnselectedCellKeepsItsBackground) {
    ReminderItem item(icon.get(), 0, "", "Everyday", "");
    item.Update(platform::FixedFont());
    const QRect cell(10, 5, 100, item.Height());
    Draw(item, cell, 2, false);
    // Near the upper right corner, beyond the end of the short text, so magenta here shows that
    // the background was not filled.
    EXPECT_EQ(image.pixelColor(cell.right() - 1, cell.top() + 1), kMagenta);
    EXPECT_GE(InkRows(cell).first, 0);
}

TEST_F(ReminderItemDrawTest, TallFontsMakeTallRowsAndSmallOnesKeepTwentyPixels) {
    ReminderItem item(icon.get(), 0, "", "", "");
    QFont small = platform::FixedFont();
    // So small that the font alone would give a lower row; the minimum of 20 applies.
    small.setPixelSize(6);
    item.Update(small);
    EXPECT_EQ(item.Height(), 20);
    QFont big = platform::FixedFont();
    big.setPixelSize(40);
    // The same item is updated again, so the height must follow the new font and not stay at the
    // earlier value.
    item.Update(big);
    EXPECT_EQ(item.Height(), QFontMetrics(big).height());
    EXPECT_GT(item.Height(), 20);
}

TEST(ReminderItemCompare, ComparesTheKeyTextUpperCasingAsciiOnly) {
    auto row = [](const char* message, const char* frequency, const char* time) {
        // No icon is needed, since comparing looks at the texts alone.
        return std::make_unique<ReminderItem>(nullptr, 0, message, frequency, time);
    };
    // Reduces a result to -1, 0 or 1, because only its sign matters.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    struct Case {
        const char *a, *b;
        int key, expected;
    } cases[] = {
        {"apple", "APPLE", 1, 0},
        {"apple", "Banana", 1, -1},
        {"10:00 AM", "12:00 AM", 3, -1},
        {"12:00 AM", "1:00 PM", 3, -1},
        {"1:00 PM", "9:00 AM", 3, -1},
        {"Mar 7th, 2000", "Every 1st", 2, 1},
        {"\xc3\xa9", "\xc3\x89", 1, 1},  // é and É differ: only ASCII is folded
        {"a{", "A[", 1, 1},              // "{" stays above "["
    };
    // Times are compared as text, character by character: "10:00 AM" comes before "12:00 AM"
    // because 0 is below 2, and that before "1:00 PM" because 2 is below the colon. The text goes
    // into the key's column only, and the other two stay empty.
    for (const Case& c : cases) {
        auto a = row(c.key == 1 ? c.a : "", c.key == 2 ? c.a : "", c.key == 3 ? c.a : "");
        auto b = row(c.key == 1 ? c.b : "", c.key == 2 ? c.b : "", c.key == 3 ? c.b : "");
        EXPECT_EQ(sign(ReminderItem::MyCompare(a.get(), b.get(), c.key)), c.expected)
            << c.a << " vs " << c.b;
        // Swapping the items must reverse the sign, or sorting would depend on the order in which
        // rows are compared.
        EXPECT_EQ(sign(ReminderItem::MyCompare(b.get(), a.get(), c.key)), -c.expected);
    }
    auto a = row("same", "b", "x"), b = row("same", "a", "y");
    EXPECT_EQ(ReminderItem::MyCompare(a.get(), b.get(), 1), 0) << "only the key's column counts";
    EXPECT_GT(ReminderItem::MyCompare(a.get(), b.get(), 2), 0);
}

// Rows in a real list in a shown window.
class ReminderItemListTest : public test_support::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        icon = std::make_unique<platform::Bitmap>(BlueIconBits, 16, 16);
        window = new platform::Window(QRect(50, 50, 500, 200), "rows");
        list = new ColumnListView(window);
        list->setGeometry(0, 0, 500, 200);
        list->AddColumn({"", 16, platform::kColumnNotResizable, 20});
        list->AddColumn({"Reminder", 190, platform::kColumnSortable, 50});
        list->AddColumn({"What day?", 120, platform::kColumnSortable, 20});
        list->AddColumn({"Time", 70, platform::kColumnSortable, 20});
        list->setFont(platform::FixedFont());
        for (const char* m : {"one", "two", "three", "four"})
            list->AddItem(new ReminderItem(icon.get(), 0, m, "Everyday", "9:30 AM"));
    }
    // RemoveItem hands a row back to the caller, who deletes it, and gives null once the list is
    // empty, which ends the loop. The rows go before the window quits, while the list inside it
    // still exists.
    void TearDown() override {
        while (platform::CLVListItem* row = list->RemoveItem(0)) delete row;
        window->Quit();
        test_support::ProcessPending();
    }
    // Adds to the current selection without clearing it. The Rows flag widens the index in column
    // 0 to the whole row.
    void Select(std::initializer_list<int> rows) {
        for (int row : rows)
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    std::unique_ptr<platform::Bitmap> icon;
    QPointer<platform::Window> window;
    ColumnListView* list = nullptr;
};

TEST_F(ReminderItemListTest, SelectedRowsAreGreyAcrossEveryCellAndTheStrip) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    Select({1});
    const QImage image = list->viewport()->grab().toImage();
    QHeaderView* header = list->header();
    // Twenty pixels past the right end of the last column, in the strip that no cell covers. The
    // check below makes sure the point lies within the image.
    const int stripX = header->sectionViewportPosition(3) + header->sectionSize(3) + 20;
    ASSERT_LT(stripX, image.width());
    // Row 0 is not selected and serves as the comparison for row 1, so grey spilling over from the
    // selection would be noticed.
    for (int row = 0; row < 2; ++row) {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        const QColor expected = row == 1 ? kSelected : kWhite;
        const int y = rect.top() + 1;  // above the text
        // One point in each of the four columns, clear of icon and text, and one in the strip.
        for (int x : {rect.left() + 1, header->sectionViewportPosition(1) + 150,
                      header->sectionViewportPosition(2) + 110,
                      header->sectionViewportPosition(3) + 65, stripX})
            EXPECT_EQ(image.pixelColor(x, y), expected) << "row " << row << " x " << x;
        // The icon starts 2 pixels into the cell, and 7 further in each direction is inside its
        // filled shape, which keeps its own colour in a selected row.
        EXPECT_EQ(image.pixelColor(rect.left() + 2 + 7, rect.top() + 2 + 7), SystemColor(95))
            << "the blue diamond";
        EXPECT_EQ(image.pixelColor(rect.left() + 2, rect.top() + 2), expected)
            << "the icon's transparent corner shows the row's background";
    }
}

TEST_F(ReminderItemListTest, CountSelectedItemsCountsTheSelection) {
    EXPECT_EQ(CountSelectedItems(list), 0);
    // Rows 0, 2 and 3 leave a gap, so the count cannot come from the first and last selected rows
    // alone.
    Select({0, 2, 3});
    EXPECT_EQ(CountSelectedItems(list), 3);
    // A list with no columns, rows or parent must give 0.
    ColumnListView empty;
    EXPECT_EQ(CountSelectedItems(&empty), 0);
}

}  // namespace
