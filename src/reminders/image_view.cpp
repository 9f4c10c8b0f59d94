/*
 * Paints one bitmap centred in a widget. Both constructors end in the first, which takes
 * ownership, and each paint event goes through Draw.
 */
#include "reminders/image_view.h"

#include <QPaintEvent>
#include <QPainter>

ImageView::ImageView(const QRect& frame, platform::Bitmap* bitmap, QWidget* parent)
    : QWidget(parent), Bitmap(bitmap) {
    setObjectName(QStringLiteral("ImageView"));
    setGeometry(frame);
}

ImageView::ImageView(const QRect& frame, const unsigned char* bits, int width, int height,
                     QWidget* parent)
    : ImageView(frame, new platform::Bitmap(bits, width, height), parent) {}

void ImageView::Draw(QPainter& painter, const QRect&) {
    if (!Bitmap) return;
    // Dividing by 2.0 keeps half pixels: a 32-wide bitmap in a 101-wide view starts at x = 34.5.
    QPointF corner((width() - Bitmap->Width()) / 2.0, (height() - Bitmap->Height()) / 2.0);
    painter.drawImage(corner, Bitmap->Image());
}

void ImageView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    Draw(painter, event->rect());
}
