/*
 * Computes column positions once in the constructor, then draws downwards from a running y
 * position. DrawHeader sets that position below the header, each DrawText call moves it one row
 * down, and DrawGridLines uses its final value as the bottom of the table. The painter's font is
 * measured in the constructor, so it should be set before and kept while rows are drawn.
 */
#include "print/print_table.h"

#include "util/colors.h"
#include "util/drawing_helpers.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

#include <cstring>
#include <string>

namespace {

// Halves round up on both sides of zero: 2.5 becomes 3 and -2.5 becomes -2.
int ToPixel(float v) { return qFloor(v + 0.5f); }

// The pixels from (left, top) to (right, bottom), both corners included.
QRect PixelRect(float left, float top, float right, float bottom) {
    return QRect(QPoint(ToPixel(left), ToPixel(top)), QPoint(ToPixel(right), ToPixel(bottom)));
}

// A one-pixel horizontal or vertical line in the pen's colour, both ends included.
void StrokeLine(QPainter& painter, float x1, float y1, float x2, float y2) {
    // A filled rectangle takes only the colour from the pen, so the pen's width and style have no
    // effect.
    painter.fillRect(PixelRect(x1, y1, x2, y2), painter.pen().color());
}

// text as it fits in width on the painter: whole, or cut short with an ellipsis.
std::string Fitted(const QPainter& painter, const std::string& text, qreal width) {
    // Measuring against the painter's device makes the widths match the resolution it draws at,
    // such as a printer's.
    const QFontMetricsF metrics(painter.font(), painter.device());
    const QString whole = QString::fromUtf8(text.c_str());
    if (metrics.horizontalAdvance(whole) <= width) return text;
    return metrics.elidedText(whole, Qt::ElideRight, width).toStdString();
}

}  // namespace

PRINT_TABLE::PRINT_TABLE(QPainter* view, float x, float y, int32_t count,
                         TABLE_COLUMN_ENTRY* columns, float width)
    : View(view), X(x), Y(y), CurYPos(y), Columns(columns), ColumnCount(count), TableWidth(0) {
    FontHeight = ::GetFontHeight(*View);
    HeaderHeight = 1.25f * FontHeight;
    CharWidth = QFontMetricsF(View->font(), View->device()).horizontalAdvance(QStringLiteral("m"));

    int64_t totalChars = 0;
    // Columns of 20, 12 and 8 characters at 10 pixels each start at 0, 200 and 320, for a total of
    // 400.
    for (int32_t i = 0; i < ColumnCount; i++) {
        Columns[i].XPos = totalChars * CharWidth;
        Columns[i].Width = Columns[i].Chars * CharWidth;
        TableWidth += Columns[i].Width;
        totalChars += Columns[i].Chars;
    }
    // Stretched to 600, those columns become 300, 180 and 120 wide and start at 0, 300 and 480.
    // Testing totalChars avoids a division by zero.
    if (width > 0 && totalChars > 0) {
        TableWidth = width;
        int64_t before = 0;
        for (int32_t i = 0; i < ColumnCount; i++) {
            Columns[i].Width = width * Columns[i].Chars / totalChars;
            // Taken from the characters before the column rather than by adding up widths, so
            // rounding errors do not build up.
            Columns[i].XPos = width * before / totalChars;
            before += Columns[i].Chars;
        }
    }
}

void PRINT_TABLE::DrawHeader() {
    View->setPen(ToQColor(black));
    View->fillRect(PixelRect(X, Y, X + TableWidth, Y + HeaderHeight), ToQColor(black));
    View->setPen(ToQColor(white));
    for (int32_t i = 0; i < ColumnCount; i++) {
        if (Columns[i].Title[0] == '\0') continue;
        const float left = X + Columns[i].XPos;
        // The length is bounded because a title that fills all 64 bytes has no NUL.
        const std::string title(Columns[i].Title,
                                strnlen(Columns[i].Title, sizeof Columns[i].Title));
        ::DrawText(*View, PixelRect(left, Y, left + Columns[i].Width, Y + HeaderHeight),
                   title.c_str(), TEXT_HCENTER | TEXT_VCENTER);
    }
    // DrawGridLines takes its colour from the pen, so the white of the titles must not stay.
    View->setPen(ToQColor(black));
    CurYPos = Y + HeaderHeight;
}

float PRINT_TABLE::DrawText(const char* texts, int32_t stride) {
    const float top = CurYPos;
    const float bottom = CurYPos + FontHeight;
    for (int32_t i = 0; i < ColumnCount; i++) {
        QRectF cell(0, top, 0, bottom - top);
        GetColumnXCoords(i, &cell);
        const uint8_t flags = static_cast<uint8_t>(Columns[i].Flags & 0xFF);
        // Left and right texts stand 5 pixels clear of the rule beside them; centred ones use the
        // whole cell.
        if (flags & TEXT_LEFT) {
            cell.setLeft(cell.left() + 5);
        } else if (flags & TEXT_RIGHT) {
            cell.setRight(cell.right() - 5);
        }
        const char* start = texts + static_cast<size_t>(i) * stride;
        const std::string text(start, strnlen(start, static_cast<size_t>(stride)));
        const QRect box = PixelRect(cell.left(), top, cell.right(), bottom);
        // DrawText keeps 2 pixels free at a right-aligned end; a cut text keeps them too.
        ::DrawText(*View, box, Fitted(*View, text, box.width() - 2).c_str(), flags | TEXT_VCENTER);
    }
    // With a font height of 14, a row at 120 puts the next at 139. PrinterView repeats this step
    // to count the rows on a page, so change both together.
    CurYPos = bottom + 5;
    return CurYPos;
}

void PRINT_TABLE::DrawGridLines() {
    // One more rule than columns: index ColumnCount is the table's right edge.
    for (int32_t i = 0; i <= ColumnCount; i++) {
        const float x = GetColumnXCoord(i);
        StrokeLine(*View, x, Y + HeaderHeight * 0.5f, x, CurYPos);
    }
    StrokeLine(*View, X, CurYPos, X + TableWidth, CurYPos);
}

float PRINT_TABLE::GetColumnXCoord(int32_t column) const {
    if (column < 0 || column > ColumnCount) return -1;
    if (column == ColumnCount) return X + TableWidth;
    return X + Columns[column].XPos;
}

float PRINT_TABLE::GetColumnXCoords(int32_t column, QRectF* rect) const {
    if (column < 0 || column >= ColumnCount) return -1;
    const float left = X + Columns[column].XPos;
    rect->setLeft(left);
    rect->setRight(left + Columns[column].Width);
    return 0;
}

// CurYPos stays as it is until DrawHeader runs, so rows drawn before that continue at the old
// position.
void PRINT_TABLE::SetTableYPos(float y) { Y = y; }
