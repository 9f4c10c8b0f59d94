/*
 * Checks the 256-entry system colour table and the Bitmap that draws through it. A Bitmap takes
 * one byte per pixel, each an index into the table, and hands out a QImage; entry 255 is the
 * transparent one, so such pixels keep whatever was painted before.
 */
#include "platform/bitmap.h"

#include "platform/support/gui_application.h"
#include "platform/system_colors.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <vector>

namespace {

using namespace platform;

TEST(SystemColors, FixedEntriesHaveTheirColours) {
    const QList<QRgb>& table = SystemColorTable();
    ASSERT_EQ(table.size(), 256);
    for (int i = 0; i < 255; ++i) EXPECT_EQ(qAlpha(table[i]), 255) << i;
    EXPECT_EQ(qAlpha(table[255]), 0);
    EXPECT_EQ(table[0], qRgb(0, 0, 0));

    // A channel dominates when it is at least 128 and the other two together reach no more than
    // half of it: 200 against 60 + 40 passes, 200 against 60 + 41 doesn't.
    auto dominant = [&](int index, int (*channel)(QRgb)) {
        QRgb c = table[index];
        int value = channel(c);
        int others = qRed(c) + qGreen(c) + qBlue(c) - value;
        return value >= 128 && others <= value / 2;
    };
    // The icon data names these entries by number.
    EXPECT_TRUE(dominant(56, qGreen));
    EXPECT_TRUE(dominant(228, qRed));
    EXPECT_TRUE(dominant(95, qBlue));
    EXPECT_GT(qGray(table[250]), 220);  // the clock face
    EXPECT_LT(qGray(table[45]), 70);    // the hands
}

TEST(Bitmap, EachByteIndexesTheColourMap) {
    // Five pixels a row: rows are not a multiple of four bytes.
    const std::vector<uint8_t> bits = {0,  56, 228, 95, 250,  //
                                       45, 1,  2,   3,  255,  //
                                       7,  8,  9,   10, 11};
    // QImage pads each 5-byte row to 8 bytes, so copying the 15 bytes as one block would misplace
    // the rows after the first.
    Bitmap bitmap(bits.data(), 5, 3);
    ASSERT_EQ(bitmap.Width(), 5);
    ASSERT_EQ(bitmap.Height(), 3);
    const QList<QRgb>& table = SystemColorTable();
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(bitmap.Image().pixelIndex(x, y), bits[y * 5 + x]) << x << "," << y;
            EXPECT_EQ(bitmap.Image().pixel(x, y), table[bits[y * 5 + x]]) << x << "," << y;
        }
    }
}

TEST(Bitmap, TransparentPixelsLeaveTheBackground) {
    const uint8_t bits[4] = {255, 56, 255, 255};
    Bitmap bitmap(bits, 2, 2);
    QImage canvas(4, 4, QImage::Format_ARGB32);
    canvas.fill(QColor(216, 216, 216));
    {
        // The inner scope ends the painter before the canvas is read.
        QPainter painter(&canvas);
        painter.drawImage(QPoint(1, 1), bitmap.Image());
    }
    EXPECT_EQ(canvas.pixel(1, 1), qRgb(216, 216, 216));
    // The image is drawn at (1, 1), so bits[1], pixel (1, 0), lands here.
    EXPECT_EQ(canvas.pixel(2, 1), SystemColorTable()[56]);
    EXPECT_EQ(canvas.pixel(1, 2), qRgb(216, 216, 216));
    EXPECT_EQ(canvas.pixel(2, 2), qRgb(216, 216, 216));
}

}  // namespace
