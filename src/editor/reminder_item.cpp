/*
 * Paints the cells of one reminder row and orders rows by their texts. The constructor keeps
 * copies of the texts, and Update works out the baseline that DrawItemColumn needs, so it has to
 * run before the first drawing and again when the font changes. Columns 1 to 3 map to Texts[0] to
 * Texts[2] in both drawing and sorting.
 */
#include "editor/reminder_item.h"

#include "platform/bitmap.h"
#include "platform/fonts.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <cstring>

namespace {

constexpr QColor BeListSelectGrey(178, 178, 178);
constexpr QColor White(255, 255, 255);
constexpr QColor Black(0, 0, 0);

constexpr int kMinRowHeight = 20;
constexpr int kIconSize = 16;

// A std::string must not be built from a null pointer, so null becomes an empty text.
const char* OrEmpty(const char* text) { return text ? text : ""; }

// Bytes of 128 and above pass unchanged, which keeps multi-byte UTF-8 characters whole.
unsigned char UpperAscii(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// strcmp of the two texts with ASCII letters upper-cased, without copying either.
int CompareUpperAscii(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const unsigned char x = UpperAscii(static_cast<unsigned char>(*a));
        const unsigned char y = UpperAscii(static_cast<unsigned char>(*b));
        // Stops at the first difference or at a shared end. A text that is the start of the other
        // sorts first: "Tea" against "tea time" gives 0 - 32 = -32.
        if (x != y || x == 0) return x - y;
    }
}

}  // namespace

ReminderItem::ReminderItem(const platform::Bitmap* icon, int32_t recordNumber, const char* message,
                           const char* frequency, const char* time)
    : CLVListItem(kMinRowHeight),
      RecordNumber(recordNumber),
      Icon(icon),
      Texts{OrEmpty(message), OrEmpty(frequency), OrEmpty(time)} {}

void ReminderItem::DrawItemColumn(QPainter& painter, QRect cell, int column, bool complete) {
    const bool selected = IsSelected();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (selected || complete) painter.fillRect(cell, selected ? BeListSelectGrey : White);
    // The list restores the painter after each cell, which lifts this clip again.
    painter.setClipRect(cell, Qt::IntersectClip);
    painter.setPen(Black);

    if (column == 0) {
        if (!Icon) return;
        int top = cell.top() + 2;
        // A taller row centres the icon, rounding down the page: at 27 pixels ceil(7 * 0.5) = 4 is
        // added, so the icon starts 6 below the cell's top.
        if (cell.height() > kMinRowHeight)
            top += static_cast<int>(std::ceil((cell.height() - kMinRowHeight) * 0.5));
        // Blends the icon, so that its transparent pixels show the background instead of replacing
        // it.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(QRect(cell.left() + 2, top, kIconSize, kIconSize), Icon->Image());
    } else if (column >= 1 && column <= 3) {
        // drawText takes the baseline as its y, not the top of the text. Column -1 reaches neither
        // branch and gets background only.
        painter.drawText(QPointF(cell.left() + 2, cell.top() + TextOffset),
                         QString::fromUtf8(Texts[column - 1].c_str()));
    }
}

// The base class goes first because Height() is read afterwards. With height 20, ascent 12 and
// descent 3, the baseline lies at (20 - 15) * 0.5 + 12 = 14.5.
void ReminderItem::Update(const QFont& font) {
    CLVListItem::Update(font);
    const QFontMetricsF plain(platform::PlainFont());
    const float ascent = std::ceil(plain.ascent());
    const float descent = std::ceil(plain.descent());
    TextOffset = (Height() - (ascent + descent)) * 0.5f + ascent;
}

// Any other key, such as the icon column's 0, makes all rows equal. The casts are unchecked, so
// the list may hold ReminderItem rows only.
int ReminderItem::MyCompare(const platform::CLVListItem* a, const platform::CLVListItem* b,
                            int key) {
    if (key < 1 || key > 3) return 0;
    return CompareUpperAscii(static_cast<const ReminderItem*>(a)->Texts[key - 1].c_str(),
                             static_cast<const ReminderItem*>(b)->Texts[key - 1].c_str());
}

int CountSelectedItems(const platform::ColumnListView* list) { return list->CountSelected(); }
