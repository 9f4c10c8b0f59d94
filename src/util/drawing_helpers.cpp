/*
 * Draws aligned text and bevelled frames, measures fonts, and shows messages and widgets in the
 * program's fixed colours. Measurements made through a painter use its device, so they match what
 * is drawn there; the others use the screen. Both message functions check the environment before
 * opening an alert, so a scripted run does not wait for a button press.
 */
#include "util/drawing_helpers.h"

#include "platform/alert.h"
#include "platform/window.h"
#include "util/colors.h"
#include "util/home_dir.h"
#include "util/product_identity.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <cstring>

void DrawText(QPainter& painter, const QRect& rect, const char* text, uint8_t flags) {
    const QString string = QString::fromUtf8(text);
    const QFontMetricsF metrics(painter.font(), painter.device());
    const qreal ascent = metrics.ascent();
    const qreal descent = metrics.descent();
    const qreal w = std::ceil(metrics.horizontalAdvance(string));
    const qreal h = std::ceil(ascent + descent);
    const qreal left = rect.left(), right = rect.right();
    const qreal top = rect.top(), bottom = rect.bottom();

    qreal x = left;
    if (flags & TEXT_LEFT)
        x = left;
    else if (flags & TEXT_HCENTER)
        x = (left + right) / 2 - w / 2;
    else if (flags & TEXT_RIGHT)
        x = right - w - 2;
    // Text that is too wide keeps its beginning visible: centring 140 pixels in 0 to 100 gives x =
    // -20, which becomes 0.
    if (x < left) x = left;

    // y is the baseline, not the top of the text. With top 0, bottom 40, ascent 12 and descent 4,
    // vertical centring gives (40 - 16) / 2 + 12 = 24.
    qreal y = top + ascent;
    if (flags & TEXT_TOP)
        y = top + ascent;
    else if (flags & TEXT_VCENTER)
        y = top + ((bottom - top) - h) / 2 + ascent;
    else if (flags & TEXT_BOTTOM)
        y = bottom - descent;
    if (y > bottom) y = bottom;

    painter.save();
    // Intersecting keeps a clip the caller has already set; a plain setClipRect would replace it
    // and let text spill outside.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.drawText(QPointF(x, y), string);
    painter.restore();
}

void ThreeDRectangle(QPainter& painter, const QRect& rect, uint8_t sunken) {
    const QColor topLeft = ToQColor(sunken ? dark_gray : light_gray);
    const QColor bottomRight = ToQColor(sunken ? light_gray : dark_gray);
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    // Copied so that the caller's pen width and style can be put back at the end, with only the
    // colour changed.
    QPen pen = painter.pen();
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    // Antialiasing would smear the one-pixel lines over neighbouring pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);

    // Width 0 is a cosmetic pen, one device pixel wide under any painter scaling.
    painter.setPen(QPen(topLeft, 0));
    painter.drawLine(l, t, r, t);
    painter.drawLine(l, t + 1, r, t + 1);
    painter.drawLine(l, t, l, b);
    painter.drawLine(l + 1, t, l + 1, b);
    // Drawn after the top and left lines, so these overwrite the pixels where both pairs meet.
    painter.setPen(QPen(bottomRight, 0));
    painter.drawLine(l, b, r, b);
    painter.drawLine(l, b - 1, r, b - 1);
    painter.drawLine(r, t, r, b);
    painter.drawLine(r - 1, t, r - 1, b);

    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    pen.setColor(bottomRight);
    painter.setPen(pen);
}

namespace {

// Leading is included here, while DrawText leaves it out because it places a single line.
float LineHeight(const QFontMetricsF& metrics) {
    return static_cast<float>(metrics.ascent() + metrics.descent() + metrics.leading());
}

}  // namespace

float GetFontHeight(const QFont& font) { return LineHeight(QFontMetricsF(font)); }

float GetFontHeight(const QWidget& view) { return GetFontHeight(view.font()); }

float GetFontHeight(const QPainter& painter) {
    return LineHeight(QFontMetricsF(painter.font(), painter.device()));
}

QPointF GetBRectCenter(const QRect& rect) {
    // Dividing by 2.0 keeps the half pixel: edges 0 and 9 give 4.5.
    return QPointF((rect.left() + rect.right()) / 2.0, (rect.top() + rect.bottom()) / 2.0);
}

QPointF GetScreenCenter() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the result is the point (0, 0).
    return screen ? GetBRectCenter(screen->geometry()) : QPointF();
}

platform::Window* GetAppWindow(const char* title) {
    return platform::Window::FindByTitle(QString::fromUtf8(title));
}

// Every outcome other than HOME_FOUND becomes -1, so callers cannot tell the reasons apart.
int GetHomeDir(char* out, size_t size) { return FindHomeDir(out, size) == HOME_FOUND ? 0 : -1; }

namespace {

// Scripted runs (the end-to-end tests) set TOCSINET_MESSAGES_TO_STDERR: the text goes
// to standard error instead of an alert nobody could press.
bool MessagesToStandardError(const char* text) {
    // Being set is enough: an empty value counts too.
    if (!qEnvironmentVariableIsSet("TOCSINET_MESSAGES_TO_STDERR")) return false;
    std::fprintf(stderr, "%s\n", text);
    return true;
}

}  // namespace

int MessageBox(const char* text) {
    if (MessagesToStandardError(text)) return 0;
    return platform::Alert(QString::fromUtf8(text), {"Ok"}, QString::fromUtf8(PRODUCT_NAME));
}

bool AskYesNo(const char* text) {
    if (MessagesToStandardError(text)) return false;
    // Buttons are numbered from 0, so "Yes" is 0; an alert that ended without a press gives -1 and
    // counts as "No".
    return platform::Alert(QString::fromUtf8(text), {"Yes", "No"},
                           QString::fromUtf8(PRODUCT_NAME)) == 0;
}

void UseOwnColors(QWidget* widget, const rgb_color& background) {
    QPalette palette = widget->palette();
    const QColor text = ToQColor(black);
    const QColor disabled = ToQColor(dark_gray);
    // All three groups are set, since one left out would keep the desktop theme's colours and the
    // widget would change its look when its window loses the focus or it is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = group == QPalette::Disabled;
        palette.setColor(group, QPalette::Window, ToQColor(background));
        palette.setColor(group, QPalette::WindowText, off ? disabled : text);
        palette.setColor(group, QPalette::Base, off ? ToQColor(light_gray) : ToQColor(white));
        palette.setColor(group, QPalette::AlternateBase, ToQColor(light_gray));
        palette.setColor(group, QPalette::Text, off ? disabled : text);
        palette.setColor(group, QPalette::PlaceholderText, disabled);
        palette.setColor(group, QPalette::Button, ToQColor(gray));
        palette.setColor(group, QPalette::ButtonText, off ? disabled : text);
        palette.setColor(group, QPalette::BrightText, ToQColor(white));
        palette.setColor(group, QPalette::Light, ToQColor(white));
        palette.setColor(group, QPalette::Midlight, ToQColor(light_gray));
        palette.setColor(group, QPalette::Mid, ToQColor(medium_gray));
        palette.setColor(group, QPalette::Dark, ToQColor(dark_gray));
        palette.setColor(group, QPalette::Shadow, text);
        palette.setColor(group, QPalette::Highlight, ToQColor(blue));
        palette.setColor(group, QPalette::HighlightedText, ToQColor(white));
        palette.setColor(group, QPalette::ToolTipBase, ToQColor(white));
        palette.setColor(group, QPalette::ToolTipText, text);
    }
    // The palette edited above is a copy; nothing changes on the widget until it is set here.
    widget->setPalette(palette);
}

QColor ToQColor(const rgb_color& color) {
    return QColor(color.red, color.green, color.blue, color.alpha);
}
