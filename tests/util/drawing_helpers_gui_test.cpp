/*
 * Checks the drawing helpers by painting the same thing twice, once through the helper and once
 * straight through QPainter with a pen position worked out by hand, and comparing the two images
 * pixel by pixel. The fixture supplies the shared canvas, font and pen, so a difference can come
 * from the helper alone. The later tests cover window lookup, the executable's directory and the
 * modal alerts. An alert blocks its caller, so its answer has to be queued before the alert is
 * opened.
 */
#include "util/drawing_helpers.h"

#include "platform/fonts.h"
#include "platform/support/gui_application.h"
#include "platform/window.h"
#include "util/colors.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <functional>

#include <unistd.h>

namespace {

class DrawingHelpersTest : public test_support::GuiTest {
protected:
    // White is the background that InkBounds takes as empty, so whatever is drawn must use another
    // colour.
    static QImage Blank() {
        QImage image(160, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }
    // A size in pixels, unlike one in points, does not change with the resolution of the device,
    // so metrics taken without a painter also hold for the image.
    static QFont Font() {
        QFont font = platform::PlainFont();
        font.setPixelSize(14);
        return font;
    }
    // Font and pen are set before draw runs, so the helper and its reference start from the same
    // painter state.
    static QImage Paint(const std::function<void(QPainter&)>& draw) {
        QImage image = Blank();
        QPainter painter(&image);
        painter.setFont(Font());
        painter.setPen(Qt::black);
        draw(painter);
        return image;
    }
    // Where the text's pen would have to be, and the image it gives drawn straight.
    static QImage Reference(const QRect& clip, const QString& text, QPointF pen) {
        // The reference is clipped like the helper's output; without this, text wider than the
        // rectangle would differ outside it.
        return Paint([&](QPainter& p) {
            p.setClipRect(clip);
            p.drawText(pen, text);
        });
    }
    // Grows the result by one pixel at a time from a null rectangle, so an image with nothing
    // drawn gives an empty one.
    static QRect InkBounds(const QImage& image) {
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) ink |= QRect(x, y, 1, 1);
        return ink;
    }
};

TEST_F(DrawingHelpersTest, DrawTextPlacesThePenByTheFlags) {
    const QString text = "Page 1";
    const QFontMetricsF m(Font());
    // Width and height are rounded up to whole pixels before the pen is placed; unrounded values
    // would shift the expected pen by a fraction.
    const qreal w = std::ceil(m.horizontalAdvance(text));
    const qreal h = std::ceil(m.ascent() + m.descent());
    const QRect r(QPoint(20, 10), QPoint(119, 49));  // 100 x 40
    // The centre is (20 + 119) / 2 = 69.5, so a text 40 pixels wide would start at 49.5.
    const qreal hcenter = (20 + 119) / 2.0 - w / 2;
    // The room is counted as 49 - 10 = 39, one less than the number of rows. A text 17 high would
    // leave 22, half of it above, putting the baseline at 10 + 11 + ascent.
    const qreal vcenter = 10 + ((49 - 10) - h) / 2 + m.ascent();
    struct Case {
        uint8_t flags;
        qreal x, y;
    };
    // The low four bits choose the horizontal place (1 left, 2 centre, 4 right) and the high four
    // the vertical one (1 top, 2 centre, 4 bottom). When several bits of a group are set the
    // lowest wins, so 0x26 is centred and not right-aligned.
    const Case cases[] = {
        {0x21, 20, vcenter},
        {0x22, hcenter, vcenter},
        {0x24, 119 - w - 2, vcenter},
        {0x14, 119 - w - 2, 10 + m.ascent()},
        {0x42, hcenter, 49 - m.descent()},
        {0x27, 20, vcenter},  // every horizontal bit: the lowest, left, wins
        {0x26, hcenter, vcenter},
        {0x72, hcenter, 10 + m.ascent()},  // every vertical bit: top wins
        {0x62, hcenter, vcenter},
    };
    for (const Case& c : cases) {
        QImage drawn = Paint([&](QPainter& p) { DrawText(p, r, "Page 1", c.flags); });
        EXPECT_EQ(drawn, Reference(r, text, QPointF(c.x, c.y))) << int(c.flags);
        // Two blank images would also compare equal, so the text must have left some ink.
        EXPECT_FALSE(InkBounds(drawn).isEmpty()) << int(c.flags);
    }
}

TEST_F(DrawingHelpersTest, RightAlignedTextEndsTwoPixelsInsideTheEdge) {
    // A 100-pixel-wide rectangle and a text 40 pixels wide: the text starts at right - 42.
    QFont font = Font();
    const QString text = "wxyz";
    const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
    // The spacing is added after each of the four characters: a natural width of 30 would need (40
    // - 30) / 4 = 2.5 pixels each to reach 40.
    font.setLetterSpacing(QFont::AbsoluteSpacing, (40 - natural) / text.size());
    const QFontMetricsF m(font);
    ASSERT_EQ(std::ceil(m.horizontalAdvance(text)), 40);
    const QRect r(QPoint(0, 0), QPoint(99, 39));
    QImage drawn = Paint([&](QPainter& p) {
        p.setFont(font);
        DrawText(p, r, "wxyz", 0x24);
    });
    QImage expected = Paint([&](QPainter& p) {
        p.setFont(font);
        p.setClipRect(r);
        // The right edge is 99, so the pen stands at 99 - 40 - 2 = 57.
        p.drawText(QPointF(57, (39 - std::ceil(m.ascent() + m.descent())) / 2 + m.ascent()), text);
    });
    EXPECT_EQ(drawn, expected);
}

TEST_F(DrawingHelpersTest, WideTextStartsAtTheLeftEdgeAndIsClipped) {
    const char* text = "A text far wider than its small rectangle";
    const QRect r(QPoint(30, 10), QPoint(79, 49));
    // All three alignments must end at the same pen. Right-aligned, a text 250 wide would start at
    // 79 - 250 - 2 = -173, and the left edge, 30, takes its place.
    for (uint8_t flags : {0x21, 0x22, 0x24}) {
        QImage drawn = Paint([&](QPainter& p) { DrawText(p, r, text, flags); });
        const QFontMetricsF m(Font());
        const qreal y = 10 + ((49 - 10) - std::ceil(m.ascent() + m.descent())) / 2 + m.ascent();
        EXPECT_EQ(drawn, Reference(r, text, QPointF(30, y))) << int(flags);
        QRect ink = InkBounds(drawn);
        EXPECT_TRUE(r.contains(ink)) << int(flags);
        EXPECT_EQ(ink.right(), 79) << "cut at the right edge";
    }
}

TEST_F(DrawingHelpersTest, BaselineNeverFallsBelowTheRectangle) {
    // Centring would put the baseline too low here: with height 17 and ascent 13 it gives 20 + (5
    // - 17) / 2 + 13 = 27, which is held at the bottom edge, 25.
    const QRect low(QPoint(10, 20), QPoint(149, 25));  // lower than the text
    QImage drawn = Paint([&](QPainter& p) { DrawText(p, low, "Ag", 0x21); });
    EXPECT_EQ(drawn, Reference(low, "Ag", QPointF(10, 25)));
    EXPECT_TRUE(low.contains(InkBounds(drawn)));
}

TEST_F(DrawingHelpersTest, DrawTextLeavesThePainterAsItWas) {
    QImage image = Blank();
    QPainter painter(&image);
    painter.setFont(Font());
    painter.setPen(QPen(Qt::red, 3));
    // This clip is larger than the rectangle passed to DrawText, so a clip left behind by the
    // helper would show up as a smaller one.
    painter.setClipRect(QRect(0, 0, 150, 50));
    DrawText(painter, QRect(10, 10, 40, 20), "Hi", 0x22);
    EXPECT_EQ(painter.clipBoundingRect(), QRectF(0, 0, 150, 50));
    EXPECT_EQ(painter.pen().color(), QColor(Qt::red));
    EXPECT_EQ(painter.pen().width(), 3);
    EXPECT_EQ(painter.font(), Font());
}

TEST_F(DrawingHelpersTest, ThreeDRectangleDrawsTwoPixelBevels) {
    const QRgb dark = qRgb(110, 110, 110), light = qRgb(240, 240, 240);
    for (uint8_t sunken : {1, 0}) {
        // The image is two pixels larger each way than the frame, which covers 0 to 10, so drawing
        // that spills over the right or bottom edge is caught.
        QImage image(13, 13, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);  // the frame stays crisp anyway
        // The bevel must stay two pixels wide whatever the caller's pen width, and that width must
        // still be 4 afterwards; the colour is not put back.
        painter.setPen(QPen(Qt::blue, 4));
        ThreeDRectangle(painter, QRect(QPoint(0, 0), QPoint(10, 10)), sunken);
        EXPECT_EQ(painter.pen().width(), 4);
        EXPECT_EQ(painter.pen().color(), QColor(sunken ? light : dark))
            << "left in the last colour";
        painter.end();

        const QRgb topLeft = sunken ? dark : light, bottomRight = sunken ? light : dark;
        for (int y = 0; y < 13; ++y) {
            for (int x = 0; x < 13; ++x) {
                QRgb expected = qRgb(255, 255, 255);
                // Columns and rows 0 to 1 and 9 to 10 are bevel and 2 to 8 stay white. For a
                // sunken frame (0,5) is dark, (10,5) light, and the corner (10,0) light as well,
                // because the bottom and right test comes first.
                if (x <= 10 && y <= 10) {
                    if (y >= 9 || x >= 9)
                        expected = bottomRight;  // drawn second, so it has the corners
                    else if (y <= 1 || x <= 1)
                        expected = topLeft;
                }
                EXPECT_EQ(image.pixel(x, y), expected)
                    << "sunken " << int(sunken) << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(DrawingHelpersTest, FontHeightIsMeasuredOnTheDevice) {
    QFont font = platform::BoldFont();
    font.setPointSize(12);
    QFontMetricsF m(font);
    EXPECT_FLOAT_EQ(GetFontHeight(font),
                    static_cast<float>(m.ascent() + m.descent() + m.leading()));
    QWidget view;
    view.setFont(font);
    EXPECT_FLOAT_EQ(GetFontHeight(view), GetFontHeight(font));

    // A page of twice the screen's resolution has twice the pixels per point.
    QImage page(10, 10, QImage::Format_RGB32);
    QImage screenLike(10, 10, QImage::Format_RGB32);
    // A font sized in points is turned into pixels by the resolution of the device it is painted
    // on, so the same 12 points come out twice as tall here.
    page.setDotsPerMeterX(screenLike.dotsPerMeterX() * 2);
    page.setDotsPerMeterY(screenLike.dotsPerMeterY() * 2);
    QPainter onPage(&page), onScreen(&screenLike);
    onPage.setFont(font);
    onScreen.setFont(font);
    // The ratio need not be exactly 2, since metrics may be rounded at each size: heights of 19
    // and 37 would give 1.95, still within the tolerance.
    EXPECT_NEAR(GetFontHeight(onPage) / GetFontHeight(onScreen), 2.0, 0.15);
}

TEST_F(DrawingHelpersTest, CentresUseInclusiveEdges) {
    // The edges 0 and 99 give 99 / 2 = 49.5. QRect::center() returns whole numbers and would lose
    // the half.
    EXPECT_EQ(GetBRectCenter(QRect(QPoint(0, 0), QPoint(99, 9))), QPointF(49.5, 4.5));
    EXPECT_EQ(GetBRectCenter(QRect(QPoint(10, 20), QPoint(10, 20))), QPointF(10, 20));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(GetScreenCenter(), QPointF((screen.left() + screen.right()) / 2.0,
                                         (screen.top() + screen.bottom()) / 2.0));
}

TEST_F(DrawingHelpersTest, GetAppWindowMatchesTheTitleExactly) {
    auto* editor = new platform::Window(QRect(0, 0, 100, 100), "Tocsinet editor");
    EXPECT_EQ(GetAppWindow("Tocsinet editor"), editor);
    EXPECT_EQ(GetAppWindow("tocsinet editor"), nullptr);
    EXPECT_EQ(GetAppWindow("About..."), nullptr);
    editor->Quit();
    // The window must be out of reach by its title as soon as Quit returns, before the pending
    // events are processed.
    EXPECT_EQ(GetAppWindow("Tocsinet editor"), nullptr);
    test_support::ProcessPending();
}

TEST_F(DrawingHelpersTest, GetHomeDirIsTheExecutablesDirectory) {
    char expected[PATH_MAX];
    // The expected path is resolved first, because the comparison is by text and a link or
    // relative part in it would not match.
    ASSERT_NE(realpath(TOCSINET_BINARY_DIR, expected), nullptr);
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir("/"), 0);  // the working directory plays no part
    char home[128];
    int result = GetHomeDir(home, sizeof home);
    // The working directory is restored before the result is checked, so a failure there does not
    // leave the following tests running in "/".
    ASSERT_EQ(chdir(cwd), 0);
    ASSERT_EQ(result, 0);
    EXPECT_STREQ(home, expected);
    EXPECT_EQ(QString::fromUtf8(home), QCoreApplication::applicationDirPath());

    char tooSmall[4] = "xyz";
    EXPECT_EQ(GetHomeDir(tooSmall, sizeof tooSmall), -1);
    EXPECT_STREQ(tooSmall, "");
}

// What the alert up now shows; presses the button labelled press.
struct ShownAlert {
    QString text, title;
    QStringList buttons;
    QString defaultButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Call this before opening the alert: the timer fires once the alert's own event loop runs, while
// the caller is blocked. The record must outlive the alert, and press must match a button's label
// exactly, or nothing is clicked and the alert stays open.
void AnswerAlert(ShownAlert* shown, const QString& press) {
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown->text = box->text();
        shown->title = box->windowTitle();
        shown->icon = box->icon();
        if (box->defaultButton()) shown->defaultButton = box->defaultButton()->text();
        // The labels are collected in a loop of their own, so the list is complete before a click
        // closes the box.
        for (QAbstractButton* b : box->buttons()) shown->buttons << b->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == press) b->click();
    });
}

TEST_F(DrawingHelpersTest, MessageBoxShowsOneOkButtonUnderTheProductsName) {
    ShownAlert shown;
    AnswerAlert(&shown, "Ok");
    // The call returns once the queued click has closed the alert, so the record is filled by the
    // time it is checked.
    EXPECT_EQ(MessageBox("You must select a reminder to edit!"), 0);
    EXPECT_EQ(shown.text, "You must select a reminder to edit!");
    EXPECT_EQ(shown.title, "Tocsinet") << "never the executable's name";
    EXPECT_EQ(shown.icon, QMessageBox::Information);
    EXPECT_EQ(shown.buttons, QStringList{"Ok"});
}

TEST_F(DrawingHelpersTest, AskYesNoIsYesOnlyWhenYesIsPressed) {
    for (const char* press : {"Yes", "No"}) {
        // A fresh record for each answer, as the labels are appended: a reused one would hold four
        // in the second round.
        ShownAlert shown;
        AnswerAlert(&shown, press);
        EXPECT_EQ(AskYesNo("Delete 2 reminders?"), std::string(press) == "Yes");
        EXPECT_EQ(shown.text, "Delete 2 reminders?");
        EXPECT_EQ(shown.title, "Tocsinet");
        EXPECT_EQ(shown.buttons, QStringList({"Yes", "No"}));
        // With No as the default button, pressing Return does not confirm the deletion.
        EXPECT_EQ(shown.defaultButton, "No");
    }
}

}  // namespace
