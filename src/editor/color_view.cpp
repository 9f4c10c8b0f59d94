/*
 * Paints a framed rectangle filled with the current colour; changing the colour only stores it and
 * schedules a repaint.
 */
#include "editor/color_view.h"

#include "util/drawing_helpers.h"

#include <QPaintEvent>
#include <QPainter>

ColorView::ColorView(QWidget* parent, const QRect& frame, rgb_color color)
    : QWidget(parent), Color(color) {
    setObjectName(QStringLiteral("ColorView"));
    setGeometry(frame);
}

void ColorView::SetColor(rgb_color color) {
    Color = color;
    update();
}

void ColorView::Draw(QPainter& painter, const QRect&) {
    const QRect bounds = rect();
    ThreeDRectangle(painter, bounds, 1);
    // The inset of 2 on each side keeps the fill off the frame drawn just before.
    painter.fillRect(bounds.adjusted(2, 2, -2, -2), ToQColor(Color));
}

void ColorView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    Draw(painter, event->rect());
}
