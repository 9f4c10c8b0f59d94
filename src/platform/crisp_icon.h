// CrispIcon: a small picture as an icon for every size a tray asks for, each size made
// once, from the picture scaled by a whole number (every pixel a square block, nothing
// blended) and centred on a transparent square: a 16 x 16 face is 16 px at 16, 22 and
// 24, 32 px at 32 and 44, 48 px at 48, and so on. A tray painting the icon in a slot of
// any size, at scale 1 or 2, gets an exact image for it and never a resampled one: the
// tray sizes are made with the icon, another size on its first request, each kept.
#pragma once

#include <QIcon>
#include <QImage>

#include <vector>

namespace platform {

// The sizes made: what trays use (16, 22, 24, 32, 44, 48) and the same at scale 2.
const std::vector<int>& TrayIconSizes();

// The picture at size x size pixels: scaled by size / its side (rounded down, at least
// 1) and centred.
QImage CrispImage(const QImage& picture, int size);

// The icon; its available sizes are TrayIconSizes.
QIcon CrispIcon(const QImage& picture);

}  // namespace platform
