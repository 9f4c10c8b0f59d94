/*
 * Renders an ImageView on a red parent and checks the result pixel by pixel: bitmap pixels must
 * come out black, and the parent's red must show through transparent ones and around the bitmap.
 * Both ways of handing over the image are covered, raw bytes and a ready platform::Bitmap.
 */
#include "reminders/image_view.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "platform/support/gui_application.h"
#include "platform/system_colors.h"

namespace {

class ImageViewTest : public test_support::GuiTest {
protected:
    // The parent, red, with its views, rendered.
    static QImage Render(QWidget* parent) {
        QPalette palette = parent->palette();
        palette.setColor(QPalette::Window, Qt::red);
        parent->setPalette(palette);
        parent->setAutoFillBackground(true);
        // The new image is uninitialised, so the red background has to cover it all. In this
        // format pixel() reports full alpha, which lets it compare equal to qRgb values.
        QImage image(parent->size(), QImage::Format_RGB32);
        parent->render(&image);
        return image;
    }
};

// 4 x 2: black and transparent pixels alternating.
const unsigned char kBits[] = {0, 255, 0, 255, 255, 0, 255, 0};

TEST_F(ImageViewTest, DrawsTheBitmapCentredOverItsParent) {
    QWidget parent;
    parent.resize(20, 20);
    // Frame (5, 5, 14, 10): 10 x 6, so the 4 x 2 bitmap starts at (3, 2) inside it.
    auto* view = new ImageView(QRect(QPoint(5, 5), QPoint(14, 10)), kBits, 4, 2, &parent);
    EXPECT_EQ(view->objectName(), "ImageView");
    EXPECT_EQ(view->geometry(), QRect(5, 5, 10, 6));

    QImage image = Render(&parent);
    const QRgb black = platform::SystemColorTable()[0];
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            // The bitmap's origin in the parent is the frame's corner plus the centring offset: 5
            // + 3 = 8 and 5 + 2 = 7. Pixel (9, 8) thus maps to column 1, row 1, byte 5 of kBits,
            // which is 0 and so black.
            int bx = x - 8, by = y - 7;
            bool inBitmap = bx >= 0 && bx < 4 && by >= 0 && by < 2;
            bool opaque = inBitmap && kBits[by * 4 + bx] == 0;
            EXPECT_EQ(image.pixel(x, y), opaque ? black : qRgb(255, 0, 0)) << x << "," << y;
        }
    }
}

TEST_F(ImageViewTest, TakesOverAGivenBitmap) {
    QWidget parent;
    parent.resize(4, 2);
    // This QRect takes a width and height, not two corners. The frame is as large as the bitmap,
    // so there is no centring offset.
    new ImageView(QRect(0, 0, 4, 2), new platform::Bitmap(kBits, 4, 2), &parent);
    QImage image = Render(&parent);
    EXPECT_EQ(image.pixel(0, 0), platform::SystemColorTable()[0]);
    EXPECT_EQ(image.pixel(1, 0), qRgb(255, 0, 0));
}

}  // namespace
