// ImageView: a view that draws one 8-bit bitmap centred in its frame. Transparent pixels
// (index 255) leave whatever lies behind the view visible, so the view shows its
// parent's background around and through the picture.
#pragma once

#include <QRect>
#include <QWidget>

#include <memory>

#include "platform/bitmap.h"

class QPainter;

class ImageView : public QWidget {
    Q_OBJECT

public:
    // Takes over bitmap. frame has inclusive edges.
    ImageView(const QRect& frame, platform::Bitmap* bitmap, QWidget* parent = nullptr);
    // Makes its own width x height bitmap from bits.
    ImageView(const QRect& frame, const unsigned char* bits, int width, int height,
              QWidget* parent = nullptr);

    // Draws the bitmap with its top-left corner at ((vw - bw) / 2, (vh - bh) / 2).
    void Draw(QPainter& painter, const QRect& update);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<platform::Bitmap> Bitmap;
};
