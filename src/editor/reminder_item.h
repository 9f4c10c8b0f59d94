// ReminderItem: one row of the editor's reminder list. It shows a status icon and three
// texts (the message, the repetition and the time of day) and remembers the number of
// the database record it shows. Its texts are formatted once, when the row is made; a
// changed reminder gets a new row. Its icon follows the reminder's state (SetIcon).
#pragma once

#include "platform/column_list_view.h"

#include <cstdint>
#include <string>

namespace platform {
class Bitmap;
}

class ReminderItem : public platform::CLVListItem {
public:
    // icon is shared with other rows and never freed here; the texts are UTF-8.
    ReminderItem(const platform::Bitmap* icon, int32_t recordNumber, const char* message,
                 const char* frequency, const char* time);

    // Column 0 the icon, 1 the message, 2 the repetition, 3 the time, -1 the strip right
    // of the last column.
    void DrawItemColumn(QPainter& painter, QRect cell, int column, bool complete) override;
    // Sets the row height from font and centres the text line in it.
    void Update(const QFont& font) override;

    // Compares the texts of column key (1..3), upper-casing ASCII letters only.
    // The status icon from now on (shared, never freed here); the list repaints it.
    void SetIcon(const platform::Bitmap* icon) { Icon = icon; }

    static int MyCompare(const platform::CLVListItem* a, const platform::CLVListItem* b, int key);

    const int32_t RecordNumber;

private:
    const platform::Bitmap* Icon;
    std::string Texts[3];
    float TextOffset = 0;  // from the cell's top to the text baseline
};

// The number of selected rows of list.
int CountSelectedItems(const platform::ColumnListView* list);
