#include "platform/crisp_icon.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPixmap>

#include <algorithm>

#include "platform/support/gui_application.h"

namespace {

// A 16 x 16 picture in which every pixel differs from its neighbours.
QImage Checkers() {
    QImage image(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y, qRgba(x * 16, y * 16, (x + y) % 2 ? 255 : 0, 255));
    return image;
}

}  // namespace

// Each size is the picture scaled by a whole number, centred: every pixel of the picture
// a square block of one colour, transparent around it; nothing blended, nothing stretched.
TEST(CrispIconTest, EverySizeIsAWholeNumberScalingCentred) {
    test_support::GuiApplication();
    const QImage picture = Checkers();
    for (int size : platform::TrayIconSizes()) {
        SCOPED_TRACE(size);
        const QImage image = platform::CrispImage(picture, size);
        ASSERT_EQ(image.size(), QSize(size, size));
        const int factor = size / 16;
        const int offset = (size - 16 * factor) / 2;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const int px = x - offset, py = y - offset;
                const bool inside = px >= 0 && py >= 0 && px < 16 * factor && py < 16 * factor;
                const QRgb expected =
                    inside ? picture.pixel(px / factor, py / factor) : qRgba(0, 0, 0, 0);
                ASSERT_EQ(image.pixel(x, y), expected) << x << "," << y;
            }
        }
    }
    for (int traySize : {16, 22, 24, 32, 44, 48}) {
        EXPECT_NE(
            std::find(platform::TrayIconSizes().begin(), platform::TrayIconSizes().end(), traySize),
            platform::TrayIconSizes().end());
        EXPECT_NE(std::find(platform::TrayIconSizes().begin(), platform::TrayIconSizes().end(),
                            2 * traySize),
                  platform::TrayIconSizes().end())
            << "scale 2 of " << traySize;
    }
}

TEST(CrispIconTest, TheIconHoldsEachSizeAsMade) {
    test_support::GuiApplication();
    const QImage picture = Checkers();
    const QIcon icon = platform::CrispIcon(picture);
    QList<QSize> sizes = icon.availableSizes();
    ASSERT_EQ(size_t(sizes.size()), platform::TrayIconSizes().size());
    for (int size : platform::TrayIconSizes()) {
        QPixmap pixmap = icon.pixmap(QSize(size, size), 1.0);
        EXPECT_EQ(pixmap.toImage().convertToFormat(QImage::Format_ARGB32),
                  platform::CrispImage(picture, size))
            << size;
    }
}

// A slot of another size (a panel 20 px high) gets an exact image too, painted or asked
// for, at scale 1 and 2: never one resampled from a neighbouring size.
TEST(CrispIconTest, AnySlotGetsAnExactImage) {
    test_support::GuiApplication();
    const QImage picture = Checkers();
    const QIcon icon = platform::CrispIcon(picture);
    EXPECT_EQ(icon.pixmap(QSize(20, 20), 1.0).toImage().convertToFormat(QImage::Format_ARGB32),
              platform::CrispImage(picture, 20));
    for (qreal scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        QImage slot(QSize(22, 20) * scale, QImage::Format_ARGB32);
        slot.setDevicePixelRatio(scale);
        slot.fill(Qt::transparent);
        QPainter painter(&slot);
        icon.paint(&painter, QRect(0, 0, 22, 20));
        painter.end();
        const int side = int(20 * scale);
        const QImage expected = platform::CrispImage(picture, side);
        const int left = int((22 * scale - side) / 2);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                ASSERT_EQ(slot.pixel(left + x, y), expected.pixel(x, y)) << x << "," << y;
    }
}
