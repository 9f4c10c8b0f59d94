// Drawing and message helpers shared by the windows and views: one line of text aligned
// in a rectangle and clipped to it, a two-pixel bevelled frame, font height, rectangle and
// screen centres, finding an open window by title, the executable's directory and a
// one-button information alert. Rectangles have inclusive edges (as QRect).
#pragma once

#include "util/rgb_color.h"

#include <QColor>
#include <QPointF>
#include <QRect>

#include <cstddef>
#include <cstdint>

class QFont;
class QPainter;
class QWidget;

namespace platform {
class Window;
}

// DrawText alignment: one bit of each group; when several are set the lowest wins.
constexpr uint8_t TEXT_LEFT = 0x01;
constexpr uint8_t TEXT_HCENTER = 0x02;
constexpr uint8_t TEXT_RIGHT = 0x04;
constexpr uint8_t TEXT_TOP = 0x10;
constexpr uint8_t TEXT_VCENTER = 0x20;
constexpr uint8_t TEXT_BOTTOM = 0x40;

// Draws text (UTF-8) on one line in the painter's font and pen, aligned in rect by flags
// and clipped to rect. TEXT_RIGHT ends the text 2 pixels left of the right edge; a text
// wider than rect starts at its left edge. The painter's state is unchanged afterwards.
void DrawText(QPainter& painter, const QRect& rect, const char* text, uint8_t flags);

// A frame two pixels wide along the inside of rect: sunken (non-zero) is dark_gray at the
// top and left and light_gray at the bottom and right; raised (0) the other way round.
// The bottom-left and top-right corners take the bottom-right colour. Leaves the pen in
// that colour.
void ThreeDRectangle(QPainter& painter, const QRect& rect, uint8_t sunken);

// ascent + descent + leading: of a font on the screen, of a widget's font, or of the
// painter's font on the painter's device.
float GetFontHeight(const QFont& font);
float GetFontHeight(const QWidget& view);
float GetFontHeight(const QPainter& painter);

// ((left + right) / 2, (top + bottom) / 2).
QPointF GetBRectCenter(const QRect& rect);
// The centre of the primary screen.
QPointF GetScreenCenter();

// The first open window of the application whose title equals title exactly, or null.
platform::Window* GetAppWindow(const char* title);

// Puts the program's home directory (FindHomeDir: the executable's directory for a copy
// run from its build tree, symbolic links resolved, no trailing slash) into out. Returns
// 0, or -1 with out empty when the directory cannot be found or does not fit in size bytes.
int GetHomeDir(char* out, size_t size);

// An information alert titled with the product's name, with text and one "Ok" button;
// returns when the user presses it, with the button's index, 0 (-1 when it ended without
// being pressed). With TOCSINET_MESSAGES_TO_STDERR set in the environment the text is
// written to standard error instead and 0 returned at once.
int MessageBox(const char* text);
// The same alert with "Yes" and "No", "No" the default (Enter and Escape); true only
// when "Yes" was pressed. With TOCSINET_MESSAGES_TO_STDERR set the text goes to standard
// error and the answer is "No".
bool AskYesNo(const char* text);

// The same colour for Qt.
QColor ToQColor(const rgb_color& color);

// Gives widget and the children that inherit its palette our own colours on the fixed
// background: black text, white entry boxes, grey buttons, a dark blue selection with
// white text, grey disabled text. Windows drawn on our fixed colours read the same under
// any desktop theme, light or dark.
void UseOwnColors(QWidget* widget, const rgb_color& background);
