// Looking at drawn pixels: which are dark (text or lines in black), which are light,
// and where the ink in an area begins and ends.
#pragma once

#include <QImage>
#include <QRect>

namespace pixels {

inline bool IsDark(QRgb rgb) { return qGray(rgb) < 96; }
inline bool IsLight(QRgb rgb) { return qGray(rgb) > 160; }

// Counts the pixels of area (clipped to the image) for which test holds.
template <typename Test>
int Count(const QImage& image, const QRect& area, Test test) {
    int count = 0;
    const QRect r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); y++)
        for (int x = r.left(); x <= r.right(); x++)
            if (test(image.pixel(x, y))) count++;
    return count;
}

inline int CountDark(const QImage& image, const QRect& area) { return Count(image, area, IsDark); }
inline int CountLight(const QImage& image, const QRect& area) {
    return Count(image, area, IsLight);
}

// The leftmost and rightmost column of area holding a pixel for which test holds, or -1.
template <typename Test>
int Leftmost(const QImage& image, const QRect& area, Test test) {
    const QRect r = area & image.rect();
    for (int x = r.left(); x <= r.right(); x++)
        for (int y = r.top(); y <= r.bottom(); y++)
            if (test(image.pixel(x, y))) return x;
    return -1;
}
template <typename Test>
int Rightmost(const QImage& image, const QRect& area, Test test) {
    const QRect r = area & image.rect();
    for (int x = r.right(); x >= r.left(); x--)
        for (int y = r.top(); y <= r.bottom(); y++)
            if (test(image.pixel(x, y))) return x;
    return -1;
}

}  // namespace pixels
