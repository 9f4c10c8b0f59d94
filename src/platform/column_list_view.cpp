/*
 * Shows rows that draw themselves in a tree view used as a flat list. The model's vector of item
 * pointers is the order on screen, and the delegate passes each cell to its row for drawing.
 * Adding an item sets its owner_ and taking it out clears it; items taken out go back to the
 * caller and are not destroyed. Header clicks change the view's sort keys, and the model then
 * reorders its vector with the view's comparison. Row lookups rely on a remembered row that is
 * checked before use, and the selected rows are cached until rows or selection change.
 */
#include "platform/column_list_view.h"

#include "platform/window.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

namespace platform {

// The rows as a table model: one model row per CLVListItem, no data of its own (the
// rows draw themselves); the column titles are the header's data.
class ColumnListModel : public QAbstractTableModel {
public:
    explicit ColumnListModel(QObject* parent) : QAbstractTableModel(parent) {}

    // A valid parent is a row, and rows have no children; answering 0 there keeps the tree flat.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(items.size());
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(titles.size());
    }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
            section >= static_cast<int>(titles.size()))
            return {};
        return titles[section];
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    void AddColumn(const QString& title) {
        const int n = static_cast<int>(titles.size());
        beginInsertColumns(QModelIndex(), n, n);
        titles.push_back(title);
        endInsertColumns();
    }
    // The vector may change only between the begin and end calls: from them the view and the
    // selection learn which rows shift. row may equal the row count, which appends.
    void Insert(int row, CLVListItem* item) {
        beginInsertRows(QModelIndex(), row, row);
        items.insert(items.begin() + row, item);
        endInsertRows();
    }
    CLVListItem* Remove(int row) {
        beginRemoveRows(QModelIndex(), row, row);
        CLVListItem* item = items[row];
        items.erase(items.begin() + row);
        endRemoveRows();
        return item;
    }
    // The row's item, which then finds its own row at once (IsSelected while drawing).
    CLVListItem* ItemAt(int row) {
        CLVListItem* item = items[row];
        item->rowHint_ = row;
        return item;
    }
    // Appends rows in one step.
    void Append(const std::vector<CLVListItem*>& added) {
        // With nothing to add, the last row would lie before the first, a range that
        // beginInsertRows does not accept.
        if (added.empty()) return;
        const int first = static_cast<int>(items.size());
        beginInsertRows(QModelIndex(), first, first + static_cast<int>(added.size()) - 1);
        items.insert(items.end(), added.begin(), added.end());
        endInsertRows();
    }
    // Takes rows first..last out in one step, appending them to out.
    void RemoveRun(int first, int last, std::vector<CLVListItem*>* out) {
        beginRemoveRows(QModelIndex(), first, last);
        out->insert(out->end(), items.begin() + first, items.begin() + last + 1);
        items.erase(items.begin() + first, items.begin() + last + 1);
        endRemoveRows();
    }
    // Every row out at once.
    std::vector<CLVListItem*> TakeAll() {
        // A reset drops the selection and the current row as well, unlike removing rows, which
        // keeps them for the rows that stay.
        beginResetModel();
        std::vector<CLVListItem*> taken;
        taken.swap(items);
        endResetModel();
        return taken;
    }
    // Reorders the rows; selection and current row move with their rows.
    template <typename Less>
    void Sort(Less less) {
        // This signal comes before the persistent indexes are read, because listeners such as the
        // selection model may create theirs in answer to it.
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        const QModelIndexList before = persistentIndexList();
        std::vector<CLVListItem*> held;
        held.reserve(before.size());
        // Items are remembered by pointer, since row numbers lose their meaning in the sort. If
        // the selected row 2 sorts to the top, its item's rowHint_ becomes 0 and its index is
        // remapped from row 2 to row 0.
        for (const QModelIndex& index : before) held.push_back(items[index.row()]);
        // Being stable, the sort leaves rows that compare equal in their former order.
        std::stable_sort(items.begin(), items.end(), less);
        // Each row's new place, found in one pass over the rows.
        for (size_t row = 0; row < items.size(); ++row)
            items[row]->rowHint_ = static_cast<int>(row);
        QModelIndexList after;
        after.reserve(before.size());
        for (int i = 0; i < before.size(); ++i)
            after.push_back(index(held[i]->rowHint_, before[i].column()));
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }
    // Row heights may have changed.
    void Relayout() {
        // No row moves here; the pair of signals makes the view lay out its rows again and ask
        // sizeHint for their heights.
        emit layoutAboutToBeChanged();
        emit layoutChanged();
    }

    std::vector<QString> titles;
    std::vector<CLVListItem*> items;
};

namespace {

// Hands every cell to its row's DrawItemColumn.
class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(ColumnListModel* model, QObject* parent)
        : QStyledItemDelegate(parent), model_(model) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Saving and restoring around each cell keeps a pen, font or clip set by one row from
        // reaching the next cell.
        painter->save();
        model_->ItemAt(index.row())->DrawItemColumn(*painter, option.rect, index.column(), true);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QSize(option.rect.width(), model_->items[index.row()]->Height());
    }

private:
    ColumnListModel* model_;
};

// The column header. A column that merges with the next one has no header cell of its
// own: it and the columns to its right up to the first one that does not merge are drawn
// as one cell with that column's title. Each section paints the whole merged cell
// clipped to its own part, so the cell looks the same whichever part is repainted.
class ColumnHeader : public QHeaderView {
public:
    // The columns are held by reference, so those the view adds later are seen here without being
    // passed on.
    ColumnHeader(const std::vector<CLVColumn>& columns, QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent), columns_(columns) {}

    // The column whose title the header cell of column logical shows (logical itself
    // unless it merges with the next one).
    int TitledColumn(int logical) const { return logicalIndex(MergedSpan(logical).second); }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override {
        const auto [first, last] = MergedSpan(logical);
        if (first == last) {
            QHeaderView::paintSection(painter, rect, logical);
            return;
        }
        // With columns 20, 20 and 100 wide, the first two merging, each of the three sections
        // paints the same 140-wide cell under the third one's title, and the clip lets through
        // just its own part.
        const int left = sectionViewportPosition(logicalIndex(first));
        const int right =
            sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
        painter->save();
        painter->setClipRect(rect, Qt::IntersectClip);
        QHeaderView::paintSection(painter, QRect(left, rect.top(), right - left, rect.height()),
                                  logicalIndex(last));
        painter->restore();
    }

private:
    // The visual places of the first and the last section of logical's merged cell.
    std::pair<int, int> MergedSpan(int logical) const {
        // The search runs over visual places, because merging follows the order on screen after
        // columns are moved. If columns 0 and 1 merge and stand in order, asking for column 1
        // gives 0 and 2. A merging column at the far right has no neighbour and ends the span
        // itself.
        int first = visualIndex(logical);
        int last = first;
        while (first > 0 && MergesRight(logicalIndex(first - 1))) --first;
        while (last + 1 < count() && MergesRight(logicalIndex(last))) ++last;
        return {first, last};
    }
    // The range test also covers the -1 that logicalIndex gives for a place without a section.
    bool MergesRight(int logical) const {
        return logical >= 0 && logical < static_cast<int>(columns_.size()) &&
               (columns_[logical].flags & kColumnMergeWithRight);
    }

    const std::vector<CLVColumn>& columns_;
};

}  // namespace

// minHeight_ is a floor: a small font does not make the row lower than that.
void CLVListItem::Update(const QFont& font) {
    height_ = std::max(QFontMetrics(font).height(), minHeight_);
}

// An item outside a list is never selected. Testing column 0 is enough because the view selects
// whole rows.
bool CLVListItem::IsSelected() const {
    if (!owner_) return false;
    const int row = owner_->IndexOf(this);
    return owner_->selectionModel()->isSelected(owner_->model()->index(row, 0));
}

ColumnListView::ColumnListView(QWidget* parent)
    : QTreeView(parent), model_(new ColumnListModel(this)) {
    // columns_ is still empty at this point; AddColumn fills it, and the header reads it through
    // its reference.
    setHeader(new ColumnHeader(columns_, this));
    setModel(model_);
    setItemDelegate(new CellDelegate(model_, this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    // Rows draw their own selection; the style adds no focus frame over them.
    setAllColumnsShowFocus(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::NoFrame);

    QHeaderView* head = header();
    head->setStretchLastSection(false);
    head->setSectionsMovable(true);
    head->setSectionsClickable(true);
    head->setSortIndicatorShown(false);
    // The header's own minimum is kept tiny so that each column's minWidth, enforced in
    // OnSectionResized, decides.
    head->setMinimumSectionSize(1);
    connect(head, &QHeaderView::sectionClicked, this, &ColumnListView::OnSectionClicked);
    connect(head, &QHeaderView::sectionResized, this, &ColumnListView::OnSectionResized);
    connect(head, &QHeaderView::sectionMoved, this, [this] { OnSectionMoved(); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { Invoke(); });
    // The cache holds row numbers, which go stale when rows shift even if the same items stay
    // selected, so the model's signals clear it too. The connections come after setModel because
    // that call creates the selection model they listen to.
    const auto forgetSelection = [this] { selectedRowsValid_ = false; };
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, forgetSelection);
    connect(model_, &QAbstractItemModel::rowsInserted, this, forgetSelection);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, forgetSelection);
    connect(model_, &QAbstractItemModel::modelReset, this, forgetSelection);
    connect(model_, &QAbstractItemModel::layoutChanged, this, forgetSelection);
}

ColumnListView::~ColumnListView() = default;

void ColumnListView::AddColumn(const CLVColumn& column) {
    CLVColumn added = column;
    added.width = std::max(column.width, column.minWidth);
    const int number = static_cast<int>(columns_.size());
    // columns_ and fixedPositions_ run parallel, indexed by logical column. Both grow before the
    // model announces the column, so that header code called during the insertion already finds
    // its entry.
    columns_.push_back(added);
    fixedPositions_.push_back(-1);
    model_->AddColumn(added.title);

    QHeaderView* head = header();
    head->resizeSection(number, added.width);
    if (added.flags & kColumnNotResizable) head->setSectionResizeMode(number, QHeaderView::Fixed);
    // -1 leaves a column free to move. One locked at the beginning gets place 0, another immovable
    // one the place it has now; OnSectionMoved puts them back there.
    if (added.flags & (kColumnNotMovable | kColumnLockAtBeginning))
        fixedPositions_[number] =
            (added.flags & kColumnLockAtBeginning) ? 0 : head->visualIndex(number);
}

void ColumnListView::SortByColumn(int column, bool addKey) {
    if (column < 0 || column >= static_cast<int>(columns_.size()) ||
        !(columns_[column].flags & kColumnSortable))
        return;
    // Without addKey, the leading key turns round, while any other column replaces all keys.
    // Clicking 2, 2, then 0 with Shift gives 2 descending, then 0 ascending; a plain click on 0
    // now leaves just 0 ascending, as it was not the leading key. When there are no keys, begin
    // equals end, so the second test there prevents access to a missing key.
    auto key = std::find_if(sortKeys_.begin(), sortKeys_.end(),
                            [column](const SortKey& k) { return k.column == column; });
    if (addKey) {
        if (key != sortKeys_.end())
            key->descending = !key->descending;
        else
            sortKeys_.push_back({column, false});
    } else if (key == sortKeys_.begin() && key != sortKeys_.end()) {
        key->descending = !key->descending;
    } else {
        sortKeys_.assign(1, {column, false});
    }
    SortItems();
}

// The rows stay where they are; only the claim that they are sorted goes.
void ColumnListView::ClearSortKeys() {
    sortKeys_.clear();
    ShowSortIndicator();
}

// The indicator follows the keys even when no sort function is set and the rows cannot be
// reordered.
void ColumnListView::SortItems() {
    ShowSortIndicator();
    if (!sortFunction_ || sortKeys_.empty()) return;
    model_->Sort([this](const CLVListItem* a, const CLVListItem* b) { return Precedes(a, b); });
}

void ColumnListView::ShowSortIndicator() {
    if (sortKeys_.empty()) {
        header()->setSortIndicatorShown(false);
        return;
    }
    // The header can mark one column, so only the leading key is shown; further keys still take
    // part in the comparison.
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(sortKeys_.front().column, sortKeys_.front().descending
                                                             ? Qt::DescendingOrder
                                                             : Qt::AscendingOrder);
}

void ColumnListView::OnSectionClicked(int column) {
    // A click anywhere on a merged header cell counts for the column it is titled with.
    column = static_cast<ColumnHeader*>(header())->TitledColumn(column);
    // With Shift held, the column joins the present keys as the last one, or turns round if it is
    // already among them.
    SortByColumn(column, QApplication::keyboardModifiers() & Qt::ShiftModifier);
    ShowSortIndicator();  // the header moves its own indicator on every click
}

void ColumnListView::OnSectionResized(int column, int, int newSize) {
    // resizeSection raises this signal again, but then newSize equals minWidth and the test fails,
    // so the nested call ends at once.
    if (column >= 0 && column < static_cast<int>(columns_.size()) &&
        newSize < columns_[column].minWidth)
        header()->resizeSection(column, columns_[column].minWidth);
}

void ColumnListView::OnSectionMoved() {
    // moveSection raises sectionMoved again; the flag makes those nested calls return, so that one
    // pass does all the restoring. A pinned column can be out of place without being dragged
    // itself: a free column dropped at place 0 pushes the one pinned there to 1.
    if (restoringColumns_) return;
    restoringColumns_ = true;
    QHeaderView* head = header();
    for (int column = 0; column < static_cast<int>(fixedPositions_.size()); ++column) {
        const int place = fixedPositions_[column];
        if (place >= 0 && head->visualIndex(column) != place)
            head->moveSection(head->visualIndex(column), place);
    }
    restoringColumns_ = false;
}

bool ColumnListView::AddItem(CLVListItem* item) { return AddItem(item, CountItems()); }

bool ColumnListView::AddItem(CLVListItem* item, int index) {
    // An item belongs to at most one list, so one that has an owner is refused. index may equal
    // the row count, which appends.
    if (!item || item->owner_ || index < 0 || index > CountItems()) return false;
    item->owner_ = this;
    // Update sets the height before the insertion, since the view may ask for it as soon as the
    // row is announced.
    item->Update(font());
    model_->Insert(index, item);
    // A row out of the sort order ends the sort: the header no longer claims one.
    const auto& items = model_->items;
    // The two neighbours suffice, as the other rows keep their order. With 3 and 5 sorted
    // ascending, a 9 put at index 1 finds that 5 precedes it, and the keys are cleared. A tie with
    // a neighbour counts as in order.
    const bool before = index > 0 && Precedes(item, items[index - 1]);
    const bool after = index + 1 < CountItems() && Precedes(items[index + 1], item);
    if (!sortKeys_.empty() && (before || after)) ClearSortKeys();
    return true;
}

bool ColumnListView::Precedes(const CLVListItem* a, const CLVListItem* b) const {
    if (!sortFunction_) return false;
    // The first key that tells the rows apart decides; later keys only break ties. Full ties
    // answer false in both directions, as std::stable_sort requires of a strict ordering. With no
    // keys, no row precedes another.
    for (const SortKey& key : sortKeys_) {
        int result = sortFunction_(a, b, key.column);
        if (key.descending) result = -result;
        if (result != 0) return result < 0;
    }
    return false;
}

int ColumnListView::AddItems(const std::vector<CLVListItem*>& items) {
    std::vector<CLVListItem*> added;
    added.reserve(items.size());
    const QFont rowFont = font();
    for (CLVListItem* item : items) {
        // owner_ is set as the loop goes, so a pointer given twice is added once; the count
        // returned leaves out what was skipped. Unlike AddItem, this compares nothing with the
        // present rows and leaves the sort keys alone.
        if (!item || item->owner_) continue;
        item->owner_ = this;
        item->Update(rowFont);
        added.push_back(item);
    }
    model_->Append(added);
    return static_cast<int>(added.size());
}

// indexes must be ascending, without duplicates and within the rows, as nothing here checks them.
// For 1, 2, 5 the run 5..5 goes first and then 1..2; each run is put before those already taken,
// so the result is again in row order.
std::vector<CLVListItem*> ColumnListView::RemoveItems(const std::vector<int>& indexes) {
    std::vector<CLVListItem*> taken;
    taken.reserve(indexes.size());
    // Runs from the end first, so that the indexes of the runs before stay as they are.
    size_t end = indexes.size();
    while (end > 0) {
        size_t begin = end - 1;
        while (begin > 0 && indexes[begin - 1] + 1 == indexes[begin]) --begin;
        std::vector<CLVListItem*> run;
        model_->RemoveRun(indexes[begin], indexes[end - 1], &run);
        taken.insert(taken.begin(), run.begin(), run.end());
        end = begin;
    }
    // Without an owner, the items can be added to a list again.
    for (CLVListItem* item : taken) item->owner_ = nullptr;
    return taken;
}

std::vector<CLVListItem*> ColumnListView::RemoveAllItems() {
    std::vector<CLVListItem*> taken = model_->TakeAll();
    for (CLVListItem* item : taken) item->owner_ = nullptr;
    return taken;
}

CLVListItem* ColumnListView::RemoveItem(int index) {
    if (index < 0 || index >= CountItems()) return nullptr;
    CLVListItem* item = model_->Remove(index);
    item->owner_ = nullptr;
    return item;
}

// IndexOf answers -1 for null or an item not in this list; the overload taking an index then gives
// nullptr, and the result is false.
bool ColumnListView::RemoveItem(CLVListItem* item) { return RemoveItem(IndexOf(item)) != nullptr; }

CLVListItem* ColumnListView::ItemAt(int index) const {
    return index >= 0 && index < CountItems() ? model_->items[index] : nullptr;
}

int ColumnListView::IndexOf(const CLVListItem* item) const {
    const auto& items = model_->items;
    if (!item) return -1;
    // Insertions and removals shift rows without updating hints, so the hint counts only if the
    // item really stands there. Otherwise a linear search finds the row and stores it for the next
    // call.
    const int hint = item->rowHint_;
    if (hint >= 0 && hint < CountItems() && items[hint] == item) return hint;
    const auto found = std::find(items.begin(), items.end(), item);
    if (found == items.end()) return -1;
    item->rowHint_ = static_cast<int>(found - items.begin());
    return item->rowHint_;
}

int ColumnListView::CountItems() const { return static_cast<int>(model_->items.size()); }

// Answers -1 past the last selected row, so index 0 also tells whether anything is selected.
int ColumnListView::CurrentSelection(int i) const {
    const std::vector<int>& rows = SelectedRows();
    return i >= 0 && i < static_cast<int>(rows.size()) ? rows[i] : -1;
}

const std::vector<int>& ColumnListView::SelectedRows() const {
    if (selectedRowsValid_) return selectedRows_;
    // Straight from the selection's ranges: one pass over the selected rows, whatever
    // their number.
    std::vector<char> marked(model_->items.size(), 0);
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (!range.isValid() || range.parent().isValid()) continue;
        // marked has one entry per row, so a range is held to the rows that exist.
        const int last = std::min(range.bottom(), CountItems() - 1);
        for (int row = std::max(range.top(), 0); row <= last; ++row) marked[row] = 1;
    }
    selectedRows_.clear();
    for (int row = 0; row < static_cast<int>(marked.size()); ++row)
        if (marked[row]) selectedRows_.push_back(row);
    selectedRowsValid_ = true;
    return selectedRows_;
}

void ColumnListView::Select(int index, bool extend) {
    if (index < 0 || index >= CountItems()) return;
    // extend keeps the present selection and adds the row; otherwise the row replaces it. Either
    // way it becomes the current row, from which the arrow keys go on.
    const QItemSelectionModel::SelectionFlags how =
        (extend ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
        QItemSelectionModel::Rows;
    selectionModel()->setCurrentIndex(model_->index(index, 0), how);
}

void ColumnListView::Invoke() {
    // If the top-level widget is not a platform Window, the cast gives null and nothing is posted.
    if (auto* target = qobject_cast<Window*>(window())) target->PostMessage(invocation_);
}

void ColumnListView::changeEvent(QEvent* event) {
    QTreeView::changeEvent(event);
    if (event->type() != QEvent::FontChange) return;
    // Every item is measured with the new font before Relayout, which makes the view ask for the
    // heights.
    for (CLVListItem* item : model_->items) item->Update(font());
    model_->Relayout();
}

void ColumnListView::keyPressEvent(QKeyEvent* event) {
    // Enter is taken over only while a row is selected; otherwise the key goes on to the tree view
    // like any other.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        CurrentSelection(0) >= 0) {
        Invoke();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void ColumnListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    // The cells come first, then the strip right of the last column, passed to the row as column
    // -1 so that it can continue its background. With columns ending at 300 in a viewport 420
    // wide, the strip starts at 300 and is 120 wide.
    QTreeView::drawRow(painter, option, index);
    const QHeaderView* head = header();
    const int last = head->logicalIndex(head->count() - 1);  // rightmost on screen
    // last is -1 when the header has no sections, and the strip then covers the whole row.
    const int right = last < 0 ? 0 : head->sectionViewportPosition(last) + head->sectionSize(last);
    const int width = viewport()->width() - right;
    if (width <= 0) return;
    painter->save();
    model_->ItemAt(index.row())
        ->DrawItemColumn(*painter, QRect(right, option.rect.top(), width, option.rect.height()), -1,
                         true);
    painter->restore();
}

}  // namespace platform
