// ColumnListView: a multi-column list whose rows draw their own cells. Columns have
// headers, can be resized and moved by the user (each down to its own minimum width),
// and a click on a sortable column's header sorts the rows with the program's
// comparison: a second click reverses the order, a shift-click adds a further key.
// Rows are CLVListItem objects that the caller creates and destroys; the list only
// holds them. Several rows can be selected; a double-click or Enter on the selection
// posts the invocation message to the list's window.
#pragma once

#include "platform/message.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <QTreeView>

#include <cstdint>
#include <vector>

class QPainter;

namespace platform {

class ColumnListModel;
class ColumnListView;

// Column flags.
constexpr uint32_t kColumnSortable = 0x1;         // a header click makes it the sort key
constexpr uint32_t kColumnNotMovable = 0x2;       // keeps its place among the columns
constexpr uint32_t kColumnNotResizable = 0x4;     // keeps its width
constexpr uint32_t kColumnLockAtBeginning = 0x8;  // no column can be moved in front of it
constexpr uint32_t kColumnMergeWithRight = 0x40;  // shares the next column's header cell

struct CLVColumn {
    QString title;
    int width = 0;
    uint32_t flags = 0;
    int minWidth = 0;  // the width is raised to this when smaller
};

// One row of a ColumnListView.
class CLVListItem {
public:
    explicit CLVListItem(int minHeight = 0) : minHeight_(minHeight) {}
    virtual ~CLVListItem() = default;
    CLVListItem(const CLVListItem&) = delete;
    CLVListItem& operator=(const CLVListItem&) = delete;

    // Draws one cell: cell is in the list's viewport coordinates, column the column's
    // number in the order the columns were added (whatever order the user dragged them
    // into), or -1 for the strip right of the last column. complete is true when the
    // whole cell must be repainted.
    virtual void DrawItemColumn(QPainter& painter, QRect cell, int column, bool complete) = 0;
    // Called before the row is first drawn and whenever the list's font changes: sets the
    // row height from font, at least the minimum height.
    virtual void Update(const QFont& font);

    int Height() const { return height_; }
    bool IsSelected() const;

private:
    friend class ColumnListView;
    friend class ColumnListModel;
    ColumnListView* owner_ = nullptr;
    int minHeight_;
    int height_ = 0;
    mutable int rowHint_ = -1;  // the row it was last found at, checked before use
};

class ColumnListView : public QTreeView {
    Q_OBJECT

public:
    // Compares a with b on the column key: negative, 0 or positive as a sorts before,
    // with or after b in ascending order.
    using SortFunction = int (*)(const CLVListItem* a, const CLVListItem* b, int key);

    explicit ColumnListView(QWidget* parent = nullptr);
    ~ColumnListView() override;

    void AddColumn(const CLVColumn& column);
    void SetSortFunction(SortFunction function) { sortFunction_ = function; }
    void SetInvocationMessage(const Message& message) { invocation_ = message; }

    // Header clicks: a plain click makes column the only key, or reverses it when it is
    // already the first key; a shift-click adds it as a further key, or reverses it.
    void SortByColumn(int column, bool addKey);
    // Forgets the sort keys and hides the header's sort indicator; the rows stay where
    // they are. For a list refilled in an order of its own.
    void ClearSortKeys();
    // The first sort key's column and direction; -1 when the rows are not sorted.
    int SortColumn() const { return sortKeys_.empty() ? -1 : sortKeys_.front().column; }
    bool SortDescending() const { return !sortKeys_.empty() && sortKeys_.front().descending; }

    // Rows. AddItem appends, or inserts before index (0..CountItems()); false when index
    // is out of range or the row is already in a list. A row that lands out of the sort
    // order clears the sort keys and the header's indicator. RemoveItem returns the row taken
    // out, or null; it does not destroy it.
    bool AddItem(CLVListItem* item);
    bool AddItem(CLVListItem* item, int index);
    CLVListItem* RemoveItem(int index);
    bool RemoveItem(CLVListItem* item);
    // Appends rows in one step; rows already in a list are left out. Returns how many
    // were added.
    int AddItems(const std::vector<CLVListItem*>& items);
    // Takes the rows at indexes (ascending, each in range) out in one step per run of
    // neighbouring rows and returns them, in that order; they are not destroyed.
    std::vector<CLVListItem*> RemoveItems(const std::vector<int>& indexes);
    // Takes every row out at once and returns them in list order, not destroyed.
    std::vector<CLVListItem*> RemoveAllItems();
    CLVListItem* ItemAt(int index) const;
    int IndexOf(const CLVListItem* item) const;
    int CountItems() const;

    // The index of the i-th selected row in list order, or -1 when fewer are selected.
    int CurrentSelection(int i = 0) const;
    // The indexes of the selected rows in list order, and their number.
    const std::vector<int>& SelectedRows() const;
    int CountSelected() const { return static_cast<int>(SelectedRows().size()); }
    // Selects row index and makes it the current row; extend keeps the rows already
    // selected, otherwise it becomes the only selected row. Out of range: nothing.
    void Select(int index, bool extend = false);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

private:
    struct SortKey {
        int column;
        bool descending;
    };

    void Invoke();
    void OnSectionClicked(int column);
    void OnSectionResized(int column, int oldSize, int newSize);
    void OnSectionMoved();
    void SortItems();
    // Whether row a comes before row b by the sort keys.
    bool Precedes(const CLVListItem* a, const CLVListItem* b) const;
    void ShowSortIndicator();

    ColumnListModel* model_;
    std::vector<CLVColumn> columns_;
    std::vector<int> fixedPositions_;  // visual place of each column, -1 when movable
    std::vector<SortKey> sortKeys_;
    SortFunction sortFunction_ = nullptr;
    Message invocation_;
    bool restoringColumns_ = false;
    // SelectedRows, kept until the selection or the rows change.
    mutable std::vector<int> selectedRows_;
    mutable bool selectedRowsValid_ = false;
};

}  // namespace platform
