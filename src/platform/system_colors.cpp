/*
 * Builds the colour table on first use and hands out that same table afterwards.
 */
#include "platform/system_colors.h"

#include <QColor>

namespace platform {

namespace {

QList<QRgb> MakeTable() {
    QList<QRgb> table(256);
    for (int i = 0; i < 24; ++i) {
        int level = i * 255 / 23;
        table[i] = qRgb(level, level, level);
    }
    const int steps[6] = {0, 51, 102, 153, 204, 255};
    // Red changes slowest, blue fastest: i = 32 picks steps 0, 5 and 2, so entry 56 is first (0,
    // 255, 102).
    for (int i = 0; i < 216; ++i)
        table[24 + i] = qRgb(steps[i / 36], steps[i / 6 % 6], steps[i % 6]);
    for (int i = 0; i < 15; ++i) {
        // Pale tints around the colour wheel, for light backgrounds.
        QColor tint = QColor::fromHsv(i * 24, 40, 250);
        table[240 + i] = tint.rgb();
    }
    // These must follow the loops: they overwrite cube entries 45, 56, 95 and 228 and tint 250.
    // Entry 255 lies past the last tint, 254.
    table[kColorIndexDarkHand] = qRgb(40, 40, 56);
    table[kColorIndexGreen] = qRgb(0, 160, 0);
    table[kColorIndexBlue] = qRgb(0, 64, 200);
    table[kColorIndexRed] = qRgb(200, 0, 0);
    table[kColorIndexClockFace] = qRgb(250, 250, 236);
    table[kColorIndexTransparent] = qRgba(0, 0, 0, 0);
    return table;
}

}  // namespace

const QList<QRgb>& SystemColorTable() {
    static const QList<QRgb> table = MakeTable();
    return table;
}

}  // namespace platform
