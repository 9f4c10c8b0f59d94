/*
 * Opens a real about box for each test and checks its layout, its icon and the ways to close it.
 * Open builds the box and runs pending events, so that size and pixels can be read straight
 * afterwards. Expected positions are worked out from the font height of the top view, so they hold
 * for whatever font the platform picks. A closed box deletes itself, so the fixture watches it
 * through a QPointer that turns null at that moment.
 */
#include "editor/about_box.h"

#include "platform/support/gui_application.h"
#include "reminders/icon_bits.h"
#include "reminders/image_view.h"
#include "util/drawing_helpers.h"
#include "util/product_identity.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cmath>

namespace {

using test_support::ProcessPending;
using test_support::WaitUntil;

// Rounds to the nearest pixel, halves away from zero: seven rows of 22.5 make 157.5, which gives
// 158.
int Px(double v) { return static_cast<int>(std::lround(v)); }

class AboutBoxTest : public test_support::GuiTest {
protected:
    void TearDown() override {
        // Null when the test has already closed the box; Quit is then skipped.
        if (box_) box_->Quit();
        ProcessPending();
    }
    void Open(const unsigned char* icon = IconBits, const char* product = PRODUCT_NAME) {
        // The box has no parent and the fixture never deletes it: closing it frees it.
        box_ = new AboutBox(200, 200, "About...", product, PRODUCT_VERSION, MAKER_COMPANY,
                            MAKER_COPYRIGHT, MAKER_WEB_ADDRESS, icon);
        ProcessPending();
    }
    QWidget* Top() const { return box_->findChild<QWidget*>(QStringLiteral("top view")); }
    float LineHeight() const { return 1.5f * GetFontHeight(*Top()); }
    // Format_RGB32 has no alpha, so a pixel compares equal to an opaque QColor.
    QImage Picture() const { return box_->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QPointer<AboutBox> box_;
};

TEST_F(AboutBoxTest, ShowsItsRowsCentredOnTheScreen) {
    Open();
    EXPECT_TRUE(box_->isVisible());
    EXPECT_EQ(box_->windowTitle(), QStringLiteral("About..."));
    EXPECT_EQ(platform::Window::FindByTitle(QStringLiteral("About...")), box_.data());

    const float lh = LineHeight();
    // The extra pixel comes from counting both edges: 0 to 250 is 251 pixels.
    EXPECT_EQ(box_->size(), QSize(251, Px(7 * lh) + 1));
    const QPointF centre = GetScreenCenter();
    EXPECT_NEAR(box_->geometry().left(), centre.x() - 125, 1);
    EXPECT_NEAR(box_->geometry().top(), centre.y() - 3.5 * lh, 1);

    // The width kept free for the button at the right end; every row but the first stops this far
    // short of 240.
    const int w = Top()->fontMetrics().horizontalAdvance(QStringLiteral("__Ok__"));
    const QList<QLabel*> rows = Top()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(rows.size(), 5);
    const char* const texts[] = {"Tocsinet", "Version 1.1b", MAKER_COMPANY, MAKER_COPYRIGHT,
                                 MAKER_WEB_ADDRESS};
    for (int k = 0; k < 5; k++) {
        EXPECT_EQ(rows[k]->text(), QString::fromUtf8(texts[k])) << k;
        const int right = k == 0 ? 240 : 240 - w;
        // QRect takes both corners as inside, so neighbouring rows share a pixel line: with lh 21,
        // row 1 covers y 31 to 52 and row 2 starts at 52.
        EXPECT_EQ(rows[k]->geometry(),
                  QRect(QPoint(10, Px(10 + k * lh)), QPoint(right, Px(10 + (k + 1) * lh))))
            << k;
        EXPECT_EQ(rows[k]->alignment() & Qt::AlignHorizontal_Mask,
                  k == 0 ? Qt::AlignHCenter : Qt::AlignLeft);
        // Each text fits its row.
        EXPECT_LE(rows[k]->sizeHint().width(), rows[k]->width()) << k;
    }
    EXPECT_EQ(rows[0]->font().pointSize(), 16);
    EXPECT_EQ(rows[0]->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_EQ(rows[1]->palette().color(QPalette::WindowText), QColor(0, 0, 0));

    QPushButton* ok = box_->findChild<QPushButton*>(QStringLiteral("Ok"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->text(), QStringLiteral("Ok"));
    EXPECT_TRUE(ok->isDefault());
    // The button stands on the line of the last row, k = 4, and starts where that label ends.
    EXPECT_EQ(ok->geometry(),
              QRect(QPoint(240 - w, Px(10 + 4 * lh)), QPoint(240, Px(10 + 5 * lh))));
}

TEST_F(AboutBoxTest, TheIconSitsTenPixelsInFromTheTopRightCorner) {
    Open();
    const ImageView* icon = box_->findChild<ImageView*>();
    ASSERT_TRUE(icon);
    // Both corners count, so the icon view is 33 pixels wide and high.
    EXPECT_EQ(icon->geometry(), QRect(QPoint(208, 10), QPoint(240, 42)));

    const QImage picture = Picture();
    const QColor gray(216, 216, 216);
    EXPECT_EQ(QColor(picture.pixel(245, 5)), gray);  // the top view around it
    // Counts the pixels, out of 33 * 33 = 1089, that differ from the background: proof that
    // something is painted without fixing the picture itself.
    int drawn = 0;
    for (int y = 10; y <= 42; y++)
        for (int x = 208; x <= 240; x++) drawn += QColor(picture.pixel(x, y)) != gray;
    EXPECT_GT(drawn, 200);
}

TEST_F(AboutBoxTest, WithoutAnIconTheRightEndOfTheFirstRowStaysEmpty) {
    // The first row runs under the icon's place, so a one-letter product name keeps its centred
    // text out of the pixels tested.
    Open(nullptr, "T");
    EXPECT_FALSE(box_->findChild<ImageView*>());
    const QImage picture = Picture();
    for (int y = 10; y <= 42; y++)
        for (int x = 208; x <= 240; x++)
            ASSERT_EQ(QColor(picture.pixel(x, y)), QColor(216, 216, 216)) << x << "," << y;
}

TEST_F(AboutBoxTest, OkEnterAndTheCloseBoxCloseIt) {
    struct Case {
        const char* how;
    } cases[] = {{"button"}, {"enter"}, {"escape"}, {"message"}, {"close box"}};
    for (const Case& c : cases) {
        Open();
        const std::string how = c.how;
        if (how == "button") {
            QTest::mouseClick(box_->findChild<QPushButton*>(QStringLiteral("Ok")), Qt::LeftButton);
        } else if (how == "enter") {
            // The key goes to the box and not to the button, so this depends on Ok being the
            // default button.
            QTest::keyClick(box_, Qt::Key_Return);
        } else if (how == "escape") {
            QTest::keyClick(box_, Qt::Key_Escape);
        } else if (how == "message") {
            box_->PostMessage(platform::Message(AboutBox::MSG_ABOUT_OK));
        } else {
            box_->close();
        }
        // Closing ends in the event loop, so the pointer is waited for and not tested at once.
        EXPECT_TRUE(WaitUntil([this] { return box_.isNull(); })) << c.how;
        EXPECT_EQ(platform::Window::FindByTitle(QStringLiteral("About...")), nullptr) << c.how;
    }
}

TEST_F(AboutBoxTest, OtherMessagesLeaveItOpen) {
    Open();
    box_->PostMessage(platform::Message(3001));
    box_->PostMessage(platform::Message(1000));
    // Without this the box would still be open merely because the messages had not been handled
    // yet.
    ProcessPending();
    EXPECT_FALSE(box_.isNull());
    EXPECT_TRUE(box_->isVisible());
}

}  // namespace
