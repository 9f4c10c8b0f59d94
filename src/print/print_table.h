// PRINT_TABLE: lays out and draws a simple ruled table with a painter: a black header
// band with white column titles, rows of text cells and vertical rules between the
// columns. Column widths are given in characters (widths of "m" in the painter's font)
// or stretched to a requested total width. The table keeps a running y position, so
// rows are drawn one after the other: DrawHeader, DrawText once per row, then
// DrawGridLines. Rectangles have inclusive edges; coordinates round to whole pixels.
#pragma once

#include <QRectF>

#include <cstdint>

class QPainter;

// One column; the table's constructor fills in XPos and Width.
struct TABLE_COLUMN_ENTRY {
    int32_t Chars;   // width in characters
    char Title[64];  // empty: the header cell stays plain black
    unsigned Flags;  // DrawText alignment of the cells: 1 left, 2 centred, 4 right
    float XPos;      // offset of the left edge from the table's left edge
    float Width;     // width in pixels
};

class PRINT_TABLE {
public:
    // width > 0 stretches the columns proportionally to that total width; otherwise
    // the characters alone decide. columns must hold count entries and outlive the table.
    PRINT_TABLE(QPainter* view, float x, float y, int32_t count, TABLE_COLUMN_ENTRY* columns,
                float width);

    void DrawHeader();
    // Draws one row: column i's text starts at texts + i * stride and ends at its NUL or
    // after stride bytes; a text too wide for its cell ends in an ellipsis. Returns the
    // top of the next row.
    float DrawText(const char* texts, int32_t stride);
    // The rules between the columns, from the middle of the header band down to the end
    // of the rows, and the line closing the table.
    void DrawGridLines();

    // The x of boundary i (0 .. count), or -1 out of range.
    float GetColumnXCoord(int32_t column) const;
    // Sets rect's left and right to column's extent and returns 0, or -1 (rect
    // untouched) out of range.
    float GetColumnXCoords(int32_t column, QRectF* rect) const;
    // Moves the table's top edge; the next DrawHeader starts there.
    void SetTableYPos(float y);

    float GetCurYPos() const { return CurYPos; }
    float GetTableWidth() const { return TableWidth; }
    float GetHeaderHeight() const { return HeaderHeight; }
    float GetFontHeight() const { return FontHeight; }
    float GetCharWidth() const { return CharWidth; }

private:
    QPainter* View;
    float X;
    float Y;
    float CurYPos;
    TABLE_COLUMN_ENTRY* Columns;
    int32_t ColumnCount;
    float TableWidth;
    float HeaderHeight;
    float CharWidth;
    float FontHeight;
};
