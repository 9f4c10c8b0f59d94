/*
 * Exercises ColumnListView with rows that paint flat colours and log their calls, inside a window
 * that records the messages it gets. The fixture builds a list with a locked icon column, "Name"
 * and "Kind"; tests add rows, then act through the list's methods or through mouse and key events
 * on its header and viewport. Results are read from the row order, the selection, the recorded
 * messages or grabbed pixels. The list doesn't own its rows, so whoever takes a row out has to
 * delete it.
 */
#include "platform/column_list_view.h"

#include "platform/support/gui_application.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include <string>
#include <vector>

namespace {

using platform::CLVColumn;
using platform::CLVListItem;
using platform::ColumnListView;
using platform::Message;
using test_support::ProcessPending;
using test_support::WaitUntil;

// A row with one text per column (column 0 has none). It paints every cell in a colour
// that tells the column and whether the row is selected, and records its calls.
class TextItem : public CLVListItem {
public:
    // 20 is the least height of the row; once measured, it has the larger of this and the font's
    // height.
    TextItem(std::string a, std::string b) : CLVListItem(20), texts{std::move(a), std::move(b)} {}

    void DrawItemColumn(QPainter& painter, QRect cell, int column, bool) override {
        painter.fillRect(cell, CellColor(column, IsSelected()));
        cells.push_back({column, cell});
    }
    // The base class does the measuring, so it has to run; the counter only shows that the list
    // asked for it.
    void Update(const QFont& font) override {
        CLVListItem::Update(font);
        ++updates;
    }

    static QColor CellColor(int column, bool selected) {
        // The + 2 keeps the strip right of the last column, drawn as column -1, apart from the
        // others: red is 40 for it and 80, 120 and 160 for columns 0 to 2. Green alone tells
        // selected from unselected.
        return QColor(40 * (column + 2), selected ? 200 : 0, 100);
    }
    static int Compare(const CLVListItem* a, const CLVListItem* b, int key) {
        // key is the column number, and column 0 has no text, so key 1 reads texts[0]. Key 0 would
        // index before the array; the icon column isn't sortable, which keeps it from being used.
        const auto& x = static_cast<const TextItem*>(a)->texts[key - 1];
        const auto& y = static_cast<const TextItem*>(b)->texts[key - 1];
        return x.compare(y);
    }

    std::string texts[2];
    struct Cell {
        int column;
        QRect rect;
    };
    // Grows with each paint and isn't cleared, so one cell can appear more than once.
    std::vector<Cell> cells;
    int updates = 0;
};

class RecordingWindow : public platform::Window {
public:
    RecordingWindow() : Window(QRect(100, 100, 400, 300), "list test") {}
    void MessageReceived(Message& message) override { whats.push_back(message.what); }
    std::vector<uint32_t> whats;
};

class ColumnListViewTest : public test_support::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        window = new RecordingWindow;
        list = MakeList(platform::kColumnNotMovable | platform::kColumnNotResizable |
                        platform::kColumnLockAtBeginning);
        // 77 is the code the window receives when a row is invoked by double-click or Enter.
        list->SetInvocationMessage(Message(77));
    }
    // A list in the window with an icon column of these flags, "Name" and "Kind".
    ColumnListView* MakeList(uint32_t iconFlags) {
        auto* made = new ColumnListView(window);
        made->setGeometry(0, 0, 400, 300);
        // The width of 16 is deliberately below the minimum of 20, the last value, so the column
        // comes out 20 wide. The columns then take 20 + 100 + 80 = 200 of the list's 400 pixels.
        made->AddColumn({"", 16, iconFlags, 20});
        made->AddColumn({"Name", 100, platform::kColumnSortable, 50});
        made->AddColumn({"Kind", 80, platform::kColumnSortable, 20});
        made->SetSortFunction(&TextItem::Compare);
        return made;
    }
    // Rows still in the list are taken out and deleted first, because the list won't do it;
    // RemoveItem(0) returns null once it is empty, which ends the loop. A test that removes a row
    // for good must delete it itself.
    void TearDown() override {
        while (CLVListItem* item = list->RemoveItem(0)) delete item;
        window->Quit();
        ProcessPending();
    }

    // Adds rows with these (name, kind) texts, in order.
    void AddRows(const std::vector<std::pair<std::string, std::string>>& rows) {
        for (const auto& [a, b] : rows) list->AddItem(new TextItem(a, b));
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; i < list->CountItems(); ++i)
            names.push_back(static_cast<TextItem*>(list->ItemAt(i))->texts[0]);
        return names;
    }
    void Select(std::initializer_list<int> rows) {
        // Goes through the selection model instead of the list's own Select, so tests of
        // CurrentSelection don't depend on that method. The Rows flag widens the one index to the
        // whole row.
        list->selectionModel()->clearSelection();
        for (int row : rows)
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    void ClickHeader(int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QHeaderView* header = list->header();
        // The middle of the section, away from its edges, where a press would start a resize
        // instead of a click.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, at);
    }
    void ShowWindow() {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    QPointer<RecordingWindow> window;
    ColumnListView* list = nullptr;
};

TEST_F(ColumnListViewTest, AddsInsertsAndRemovesRowsWithoutOwningThem) {
    auto* a = new TextItem("a", "");
    auto* b = new TextItem("b", "");
    auto* c = new TextItem("c", "");
    EXPECT_TRUE(list->AddItem(a));
    EXPECT_TRUE(list->AddItem(c));
    // Inserting at 1 pushes c to row 2, giving a, b, c.
    EXPECT_TRUE(list->AddItem(b, 1));
    EXPECT_FALSE(list->AddItem(b)) << "a row can be in one list only once";
    auto* stray = new TextItem("x", "");
    // With three rows the end position is 3, so 4 is out of range. A refused row stays with the
    // caller.
    EXPECT_FALSE(list->AddItem(stray, 4));
    EXPECT_FALSE(list->AddItem(stray, -1));
    EXPECT_FALSE(list->AddItem(nullptr));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(list->IndexOf(c), 2);
    EXPECT_EQ(list->IndexOf(stray), -1);
    EXPECT_EQ(list->ItemAt(3), nullptr);
    EXPECT_EQ(list->ItemAt(-1), nullptr);

    // Removing by position returns the row, or null when there is none; removing by pointer
    // returns whether the row was in the list.
    EXPECT_EQ(list->RemoveItem(1), b);
    EXPECT_TRUE(list->RemoveItem(a));
    EXPECT_FALSE(list->RemoveItem(a));
    EXPECT_EQ(list->RemoveItem(5), nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"c"}));
    EXPECT_TRUE(list->AddItem(a, 0)) << "a removed row can be added again";
    EXPECT_GT(a->updates, 0) << "an added row is measured before it is drawn";
    // b and stray are in no list by now, so the test deletes them; a and c are left to TearDown.
    delete b;
    delete stray;
}

TEST_F(ColumnListViewTest, CurrentSelectionCountsSelectedRowsInListOrder) {
    AddRows({{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}});
    EXPECT_EQ(list->CurrentSelection(0), -1);
    // Picked out of order to show that CurrentSelection(n) counts from the top of the list: 0, 2,
    // 3, and not 3, 0, 2. An n past the last selected row, or a negative one, gives -1.
    Select({3, 0, 2});
    EXPECT_EQ(list->CurrentSelection(0), 0);
    EXPECT_EQ(list->CurrentSelection(1), 2);
    EXPECT_EQ(list->CurrentSelection(2), 3);
    EXPECT_EQ(list->CurrentSelection(3), -1);
    EXPECT_EQ(list->CurrentSelection(-1), -1);
    EXPECT_TRUE(list->ItemAt(2)->IsSelected());
    EXPECT_FALSE(list->ItemAt(1)->IsSelected());
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(ColumnListViewTest, HeaderClicksSortReverseAndAddKeys) {
    AddRows({{"pear", "2"}, {"apple", "2"}, {"fig", "1"}, {"apple", "1"}});
    ShowWindow();
    EXPECT_EQ(Names(), (std::vector<std::string>{"pear", "apple", "fig", "apple"}))
        << "rows keep their order until a header is clicked";

    Select({0});  // "pear"
    ClickHeader(1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"apple", "apple", "fig", "pear"}));
    EXPECT_EQ(list->CurrentSelection(0), 3) << "the selection moves with its row";
    ClickHeader(1);
    // The second click on the same header turns the order round, and the sort arrow with it.
    EXPECT_EQ(Names(), (std::vector<std::string>{"pear", "fig", "apple", "apple"}));
    EXPECT_EQ(list->header()->sortIndicatorSection(), 1);
    EXPECT_EQ(list->header()->sortIndicatorOrder(), Qt::DescendingOrder);

    ClickHeader(0);  // not sortable
    EXPECT_EQ(Names(), (std::vector<std::string>{"pear", "fig", "apple", "apple"}));
    EXPECT_EQ(list->header()->sortIndicatorSection(), 1);

    ClickHeader(2);  // Kind alone: "1" rows first, ties in their present order
    // Puts the kind before the name, as in "1fig", so one string shows the order under both keys.
    auto kinds = [this] {
        std::vector<std::string> out;
        for (int i = 0; i < list->CountItems(); ++i) {
            auto* item = static_cast<TextItem*>(list->ItemAt(i));
            out.push_back(item->texts[1] + item->texts[0]);
        }
        return out;
    };
    EXPECT_EQ(kinds(), (std::vector<std::string>{"1fig", "1apple", "2pear", "2apple"}));
    // Shift adds Name as a second key, so it only orders rows of equal Kind: "1fig", "1apple"
    // becomes "1apple", "1fig", while the "2" rows stay below.
    ClickHeader(1, Qt::ShiftModifier);  // then Name ascending
    EXPECT_EQ(kinds(), (std::vector<std::string>{"1apple", "1fig", "2apple", "2pear"}));
    ClickHeader(1, Qt::ShiftModifier);  // Name reversed, Kind stays first
    EXPECT_EQ(kinds(), (std::vector<std::string>{"1fig", "1apple", "2pear", "2apple"}));
    ClickHeader(1);  // a plain click on a later key makes it the only key
    // Name is ascending again although it was descending as second key. The two apples tie now and
    // keep their present order, "1" before "2".
    EXPECT_EQ(kinds(), (std::vector<std::string>{"1apple", "2apple", "1fig", "2pear"}));
}

TEST_F(ColumnListViewTest, ClearedSortKeysLeaveTheRowsAndTheNextClickSortsAfresh) {
    AddRows({{"b", ""}, {"a", ""}, {"c", ""}});
    ShowWindow();
    ClickHeader(1);
    // The second click leaves the rows descending: c, b, a differs from both the order they were
    // added in and the ascending one, so the checks below can tell the three apart.
    ClickHeader(1);
    ASSERT_EQ(Names(), (std::vector<std::string>{"c", "b", "a"}));
    list->ClearSortKeys();
    EXPECT_FALSE(list->header()->isSortIndicatorShown());
    EXPECT_EQ(Names(), (std::vector<std::string>{"c", "b", "a"})) << "the rows stay";
    ClickHeader(1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"})) << "ascending, not reversed";
    EXPECT_TRUE(list->header()->isSortIndicatorShown());
}

TEST_F(ColumnListViewTest, SelectReplacesOrExtendsTheSelectionAndMovesTheCurrentRow) {
    AddRows({{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}});
    Select({0, 3});
    // Without the second argument the old selection {0, 3} is dropped; with true, below, row 0
    // joins row 2.
    list->Select(2);
    EXPECT_EQ(list->CurrentSelection(0), 2);
    EXPECT_EQ(list->CurrentSelection(1), -1);
    list->Select(0, true);
    EXPECT_EQ(list->CurrentSelection(0), 0);
    EXPECT_EQ(list->CurrentSelection(1), 2);
    EXPECT_EQ(list->currentIndex().row(), 0);
    // Four rows end at 3, so 4 is just past them. This call would replace the selection if it were
    // accepted, so the refusal must come before anything is cleared.
    list->Select(4);
    list->Select(-1, true);
    EXPECT_EQ(list->CurrentSelection(1), 2) << "a row out of range changes nothing";
    EXPECT_EQ(list->CurrentSelection(2), -1);
}

TEST_F(ColumnListViewTest, ColumnsKeepTheirMinimumWidthsAndTheLockedColumnStaysFirst) {
    QHeaderView* header = list->header();
    EXPECT_EQ(header->sectionSize(0), 20) << "a width below the minimum is raised to it";
    EXPECT_EQ(header->sectionSize(1), 100);
    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(header->sectionResizeMode(1), QHeaderView::Interactive);

    // Resizing obeys the same minimum as the starting width: 10 is raised to 50 here and 5 to 20
    // below, while 160 is taken as it is.
    header->resizeSection(1, 10);
    EXPECT_EQ(header->sectionSize(1), 50);
    header->resizeSection(2, 5);
    EXPECT_EQ(header->sectionSize(2), 20);
    header->resizeSection(1, 160);
    EXPECT_EQ(header->sectionSize(1), 160);

    EXPECT_TRUE(header->sectionsMovable());
    // moveSection takes positions on screen, visualIndex takes column numbers. "Kind" is dropped
    // at position 0, but the locked column goes back there, which leaves "Kind" at 1 and "Name" at
    // 2.
    header->moveSection(2, 0);  // "Kind" dragged in front of the icon column
    EXPECT_EQ(header->visualIndex(0), 0);
    EXPECT_EQ(header->visualIndex(2), 1);
    EXPECT_EQ(header->visualIndex(1), 2);
    header->moveSection(0, 2);  // the icon column itself dragged away
    EXPECT_EQ(header->visualIndex(0), 0);
}

TEST_F(ColumnListViewTest, AMergingColumnSharesTheNextColumnsHeaderCell) {
    // The fixture's list has the same geometry and would cover or share the place of the one under
    // test.
    list->hide();
    ColumnListView* merged =
        MakeList(platform::kColumnNotResizable | platform::kColumnLockAtBeginning |
                 platform::kColumnMergeWithRight);
    // TearDown empties only the fixture's list, so these rows are deleted at the end of the test.
    for (const char* name : {"b", "c", "a"}) merged->AddItem(new TextItem(name, ""));
    ShowWindow();

    QHeaderView* header = merged->header();
    const QImage image = header->viewport()->grab().toImage();
    // Takes the full height of the header at x, so a rule shows up as a difference wherever it is
    // drawn.
    auto column = [&](int x) {
        std::vector<QRgb> pixels;
        for (int y = 0; y < image.height(); ++y) pixels.push_back(image.pixel(x, y));
        return pixels;
    };
    const int joint = header->sectionViewportPosition(1);     // icon column | "Name"
    const int rule = header->sectionViewportPosition(2) - 1;  // "Name" | "Kind"
    // x = 5 lies inside the icon column, which has no label, so its pixels stand for plain header
    // background.
    EXPECT_EQ(column(joint - 1), column(5)) << "no rule where the icon column ends";
    EXPECT_EQ(column(joint), column(5));
    EXPECT_NE(column(rule), column(rule - 3)) << "the next columns keep their rule";

    // A click on the icon column's part of the cell sorts by "Name".
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, header->height() / 2));
    std::vector<std::string> names;
    for (int i = 0; i < merged->CountItems(); ++i)
        names.push_back(static_cast<TextItem*>(merged->ItemAt(i))->texts[0]);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
    // The arrow belongs to "Name", not to the icon column that was clicked.
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    while (CLVListItem* item = merged->RemoveItem(0)) delete item;
}

TEST_F(ColumnListViewTest, DoubleClickAndEnterOnTheSelectionInvoke) {
    AddRows({{"a", ""}, {"b", ""}});
    ShowWindow();
    QWidget* viewport = list->viewport();
    const QRect row1 = list->visualRect(list->model()->index(1, 1));

    QTest::keyClick(list, Qt::Key_Return);
    // Lets a message posted by mistake arrive before the check that there is none.
    ProcessPending();
    EXPECT_TRUE(window->whats.empty()) << "Enter without a selection invokes nothing";

    // A user's double-click: a click, then the second press arriving as a double-click.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, row1.center());
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, row1.center());
    // The invocation is posted to the window, so it has to be waited for. The plain click before
    // it only selects; had it invoked too, there would be two messages.
    ASSERT_TRUE(WaitUntil([&] { return window->whats.size() == 1; }));
    EXPECT_EQ(window->whats[0], 77u);
    EXPECT_EQ(list->CurrentSelection(0), 1);

    // Key_Enter is the keypad's key, a different code from the Key_Return used above; both have to
    // be handled.
    QTest::keyClick(list, Qt::Key_Enter);
    ASSERT_TRUE(WaitUntil([&] { return window->whats.size() == 2; }));
    EXPECT_EQ(window->whats[1], 77u);
}

TEST_F(ColumnListViewTest, RowsDrawEveryCellAndTheStripRightOfTheLastColumn) {
    AddRows({{"a", ""}, {"b", ""}});
    ShowWindow();
    // Done before the grab, because the selection decides the colours the rows paint.
    Select({1});
    // grab() makes the viewport paint at once, which also fills the rows' cells.
    QImage image = list->viewport()->grab().toImage();
    QHeaderView* header = list->header();
    auto* first = static_cast<TextItem*>(list->ItemAt(0));
    auto* second = static_cast<TextItem*>(list->ItemAt(1));
    ASSERT_EQ(first->Height(), std::max(20, list->fontMetrics().height()));

    for (int row = 0; row < 2; ++row) {
        const int y = list->visualRect(list->model()->index(row, 0)).center().y();
        for (int column = 0; column < 3; ++column) {
            const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
            EXPECT_EQ(image.pixelColor(x, y), TextItem::CellColor(column, row == 1))
                << "row " << row << " column " << column;
        }
        // The columns end at 200, so this samples x = 210, inside the strip drawn as column -1.
        const int stripX = header->sectionViewportPosition(2) + header->sectionSize(2) + 10;
        ASSERT_LT(stripX, image.width());
        EXPECT_EQ(image.pixelColor(stripX, y), TextItem::CellColor(-1, row == 1));
    }
    bool sawStrip = false;
    for (const auto& cell : second->cells)
        if (cell.column == -1) {
            sawStrip = true;
            EXPECT_EQ(cell.rect.left(),
                      header->sectionViewportPosition(2) + header->sectionSize(2));
            // right() is the last pixel inside the rectangle, hence the - 1: the strip reaches the
            // viewport's edge.
            EXPECT_EQ(cell.rect.right(), list->viewport()->width() - 1);
            EXPECT_EQ(cell.rect.height(), second->Height());
        }
    EXPECT_TRUE(sawStrip);
    // Both bars show although 200 pixels of columns and two rows fit easily, so they don't depend
    // on the content's size.
    EXPECT_TRUE(list->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
}

TEST_F(ColumnListViewTest, AFontChangeMeasuresEveryRowAgain) {
    AddRows({{"a", ""}, {"b", ""}});
    auto* item = static_cast<TextItem*>(list->ItemAt(1));
    // Adding the rows has already measured them, so only a rise above this count shows the effect
    // of the new font.
    const int updates = item->updates;
    QFont big = list->font();
    // Large enough that the font's height exceeds the row's minimum of 20 and alone sets the
    // height expected below.
    big.setPixelSize(40);
    list->setFont(big);
    EXPECT_GT(item->updates, updates);
    EXPECT_EQ(item->Height(), QFontMetrics(big).height());
    ShowWindow();
    // The view must lay the row out at its new height as well, not just store it in the item.
    EXPECT_EQ(list->visualRect(list->model()->index(1, 1)).height(), item->Height());
}

}  // namespace
