// Bitmap: an 8-bit picture whose bytes index the system colour map (system_colors.h),
// one byte a pixel, row by row. Index 255 is transparent, so a bitmap drawn over a
// background leaves it showing there. Image() is what a painter draws.
#pragma once

#include <QImage>

#include <cstdint>

namespace platform {

class Bitmap {
public:
    // Copies width x height bytes from bits (which must hold that many).
    Bitmap(const uint8_t* bits, int width, int height);

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    const QImage& Image() const { return image_; }

private:
    QImage image_;
};

}  // namespace platform
