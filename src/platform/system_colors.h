// The program's own 256-entry system colour map: the colours that 8-bit icon data
// indexes. 0..23 are a grey ramp from black to white, 24..239 a 6 x 6 x 6 colour cube,
// 240..254 light tints; a few entries are fixed for the icons (named below), and index
// 255 is fully transparent.
#pragma once

#include <QList>
#include <QRgb>

#include <cstdint>

namespace platform {

constexpr uint8_t kColorIndexBlack = 0;
constexpr uint8_t kColorIndexDarkHand = 45;  // clock hands, the active icon's fill
constexpr uint8_t kColorIndexGreen = 56;
constexpr uint8_t kColorIndexBlue = 95;
constexpr uint8_t kColorIndexRed = 228;
constexpr uint8_t kColorIndexClockFace = 250;  // light clock face
constexpr uint8_t kColorIndexTransparent = 255;

// The 256 colours, index by index, as QImage::setColorTable takes them.
const QList<QRgb>& SystemColorTable();

}  // namespace platform
