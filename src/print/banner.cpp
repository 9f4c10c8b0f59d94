/*
 * Paints a band and then its text in the opposite colour, so the band must be filled first. The
 * flag bits independently choose the colour, the corner shape and the text alignment.
 */
#include "print/banner.h"

#include "util/colors.h"
#include "util/drawing_helpers.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int16_t BANNER_DARK = 0x02;
constexpr int16_t BANNER_RIGHT = 0x04;
constexpr int16_t BANNER_LEFT = 0x08;
constexpr int16_t BANNER_ROUNDED = 0x20;
constexpr qreal kCornerRadius = 20;
constexpr int kTextInset = 10;

// Right is tested before left, so 0x0C aligns right. 0x12 sets neither bit and is centred.
uint8_t TextAlignment(int16_t flags) {
    if (flags & BANNER_RIGHT) return TEXT_RIGHT | TEXT_VCENTER;
    if (flags & BANNER_LEFT) return TEXT_LEFT | TEXT_VCENTER;
    return TEXT_HCENTER | TEXT_VCENTER;  // 0x10, also when no alignment is given
}

}  // namespace

void Banner(QPainter& view, const char* text, const QRect* rect, int16_t flags) {
    const bool dark = flags & BANNER_DARK;
    const QColor band = ToQColor(dark ? black : white);
    view.setPen(band);
    if (flags & BANNER_ROUNDED) {
        QPainterPath path;
        // The path's far edges lie on the pixel boundary after the rectangle's last pixels.
        path.addRoundedRect(QRectF(rect->left(), rect->top(), rect->width(), rect->height()),
                            kCornerRadius, kCornerRadius);
        view.fillPath(path, band);
    } else {
        view.fillRect(*rect, band);
    }
    view.setPen(ToQColor(dark ? white : black));
    // QRect's right() is the last pixel inside: a band from 0 to 99 gives text from 10 to 89, ten
    // pixels free on each side.
    const QRect textRect(QPoint(rect->left() + kTextInset, rect->top()),
                         QPoint(rect->right() - kTextInset, rect->bottom()));
    DrawText(view, textRect, text, TextAlignment(flags));
}
