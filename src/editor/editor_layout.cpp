/*
 * Stores the window's frame, column widths and sort as short lines of numbers and applies them
 * again. Each of the three is parsed and checked on its own, so a bad entry leaves that aspect
 * alone and the others still take effect. The writing and reading formats must stay in step, as
 * must the column numbers used on both sides.
 */
#include "editor/editor_layout.h"

#include "platform/column_list_view.h"
#include "util/ini_file.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr char kSection[] = "EDITOR";
// Column 0 is not among the text columns: its width is not stored and a sort on it is not
// restored.
constexpr int kFirstTextColumn = 1;
constexpr int kTextColumns = 3;

// frame moved, and shrunk no smaller than minimum, to lie inside room where it can.
QRect FitInto(const QRect& frame, const QRect& room, const QSize& minimum) {
    // The minimum is applied last and so wins over the room: on a very small screen the window may
    // stick out.
    const QSize size = frame.size().boundedTo(room.size()).expandedTo(minimum);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. In a room from 0 to 1919 a frame 800 wide at x 1500 moves to 1920 - 800 = 1120.
    const int x =
        std::clamp(frame.x(), room.left(), std::max(room.left(), room.right() + 1 - size.width()));
    const int y =
        std::clamp(frame.y(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height()));
    return QRect(QPoint(x, y), size);
}

}  // namespace

void RestoreEditorLayout(const char* iniPath, QWidget* window, platform::ColumnListView* list) {
    INI_FILE ini(iniPath);
    int x = 0, y = 0, w = 0, h = 0;
    const std::string frame = ini.ReadString(kSection, "Geometry", "");
    if (std::sscanf(frame.c_str(), "%d %d %d %d", &x, &y, &w, &h) == 4 && w > 0 && h > 0) {
        const QRect wanted(x, y, w, h);
        // Only where a screen shows it (a screen since unplugged must not hide the window),
        // and wholly on that screen: a smaller screen or a larger scale moves it in.
        if (const QScreen* screen = QGuiApplication::screenAt(wanted.center()))
            window->setGeometry(
                FitInto(wanted, screen->availableGeometry(), window->minimumSize()));
    }
    int widths[kTextColumns] = {};
    const std::string columns = ini.ReadString(kSection, "ColumnWidths", "");
    // Widths are applied only if all three can be read; a zero or negative one is then skipped by
    // itself.
    if (std::sscanf(columns.c_str(), "%d %d %d", &widths[0], &widths[1], &widths[2]) ==
        kTextColumns)
        for (int i = 0; i < kTextColumns; ++i)
            if (widths[i] > 0) list->header()->resizeSection(kFirstTextColumn + i, widths[i]);
    int column = -1, descending = 0;
    const std::string sort = ini.ReadString(kSection, "Sort", "");
    // The range test comes before the sort, so a stored column outside 1 to 3 leaves the list's
    // order as it is.
    if (std::sscanf(sort.c_str(), "%d %d", &column, &descending) == 2 &&
        column >= kFirstTextColumn && column < kFirstTextColumn + kTextColumns) {
        list->SortByColumn(column, false);
        if (descending) list->SortByColumn(column, false);  // a second click reverses
    }
}

void SaveEditorLayout(const char* iniPath, const QWidget* window,
                      const platform::ColumnListView* list) {
    INI_FILE ini(iniPath);
    char text[64];
    // geometry() leaves out the window manager's border, matching setGeometry on restoring; a
    // frame with the border would make the window creep.
    const QRect frame = window->geometry();
    std::snprintf(text, sizeof text, "%d %d %d %d", frame.x(), frame.y(), frame.width(),
                  frame.height());
    ini.WriteString(kSection, "Geometry", text);
    const QHeaderView* header = list->header();
    std::snprintf(text, sizeof text, "%d %d %d", header->sectionSize(1), header->sectionSize(2),
                  header->sectionSize(3));
    ini.WriteString(kSection, "ColumnWidths", text);
    std::snprintf(text, sizeof text, "%d %d", list->SortColumn(), list->SortDescending() ? 1 : 0);
    ini.WriteString(kSection, "Sort", text);
}
