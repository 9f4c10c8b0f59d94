#include "print/banner.h"

#include "platform/support/gui_application.h"
#include "print/support/pixels.h"

#include <QPainter>

namespace {

constexpr int kDotsPerMeterAt72Dpi = 2835;

struct Case {
    int16_t flags;
    bool dark;
    char align;  // 'l', 'c' or 'r'
};

class BannerTest : public test_support::GuiTest {
protected:
    // Draws a banner over a grey page and returns the page; band is (20, 10)-(379, 28).
    QImage Draw(int16_t flags, QColor* penAfter) {
        QImage image(400, 60, QImage::Format_RGB32);
        image.setDotsPerMeterX(kDotsPerMeterAt72Dpi);
        image.setDotsPerMeterY(kDotsPerMeterAt72Dpi);
        image.fill(QColor(128, 128, 128));
        QPainter painter(&image);
        QFont font = painter.font();
        font.setPointSize(12);
        painter.setFont(font);
        Banner(painter, "Tocsinet", &band_, flags);
        *penAfter = painter.pen().color();
        return image;
    }

    const QRect band_ = QRect(QPoint(20, 10), QPoint(379, 28));
};

TEST_F(BannerTest, BandColourAndTextPlace) {
    const Case cases[] = {
        {0x12, true, 'c'},  {0x10, false, 'c'}, {0x0A, true, 'l'},  {0x08, false, 'l'},
        {0x06, true, 'r'},  {0x04, false, 'r'}, {0x1C, false, 'r'},  // right wins over the others
        {0x18, false, 'l'},                                          // left wins over centred
    };
    for (const Case& c : cases) {
        QColor pen;
        const QImage page = Draw(c.flags, &pen);
        auto isBand = c.dark ? pixels::IsDark : pixels::IsLight;
        auto isText = c.dark ? pixels::IsLight : pixels::IsDark;
        // The band covers exactly its rectangle.
        EXPECT_EQ(pixels::Count(page, QRect(20, 10, 360, 2), isBand), 720) << c.flags;
        EXPECT_EQ(pixels::Count(page, QRect(20, 27, 360, 2), isBand), 720) << c.flags;
        EXPECT_EQ(pixels::Count(page, QRect(19, 10, 1, 19), isBand) +
                      pixels::Count(page, QRect(380, 10, 1, 19), isBand) +
                      pixels::Count(page, QRect(20, 9, 360, 1), isBand) +
                      pixels::Count(page, QRect(20, 29, 360, 1), isBand),
                  0)
            << c.flags;
        EXPECT_EQ(pen, c.dark ? QColor(Qt::white) : QColor(Qt::black)) << c.flags;

        const int left = pixels::Leftmost(page, band_, isText);
        const int right = pixels::Rightmost(page, band_, isText);
        ASSERT_GE(left, 0) << c.flags;
        if (c.align == 'l') {
            EXPECT_GE(left, 30) << c.flags;
            EXPECT_LE(left, 32) << c.flags;
        } else if (c.align == 'r') {
            EXPECT_LE(right, 369 - 2) << c.flags;
            EXPECT_GE(right, 369 - 4) << c.flags;
        } else {
            EXPECT_NEAR((left + right) / 2.0, (20 + 379) / 2.0, 3) << c.flags;
        }
        // Vertically centred: the text clears the band's top and bottom rows.
        EXPECT_EQ(pixels::Count(page, QRect(20, 10, 360, 3), isText), 0) << c.flags;
        EXPECT_EQ(pixels::Count(page, QRect(20, 26, 360, 3), isText), 0) << c.flags;
        EXPECT_GT(pixels::Count(page, QRect(20, 16, 360, 6), isText), 20) << c.flags;
    }
}

TEST_F(BannerTest, RoundedCornersLeaveThePageShowing) {
    QColor pen;
    const QImage page = Draw(0x32, &pen);
    EXPECT_EQ(page.pixel(20, 10), QColor(128, 128, 128).rgb());
    EXPECT_EQ(page.pixel(379, 28), QColor(128, 128, 128).rgb());
    EXPECT_TRUE(pixels::IsDark(page.pixel(200, 12)));
    EXPECT_TRUE(pixels::IsDark(page.pixel(25, 19)));
}

}  // namespace
