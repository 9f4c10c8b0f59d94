/*
 * Drives a colour control inside a window that records the messages it gets. Tests change the
 * colour by program, by mouse events on the ramps or through the number boxes, then compare the
 * control's value and the messages posted. Values can be read at once, but messages travel through
 * the event queue, so Posted runs the queue before it counts. Components 0, 1 and 2 are red, green
 * and blue throughout, for ramps and boxes alike.
 */
#include "editor/color_control.h"

#include "platform/support/gui_application.h"
#include "platform/window.h"

#include <QMouseEvent>
#include <QSpinBox>

#include <memory>
#include <vector>

namespace {

constexpr uint32_t kColorMessage = 1030;

// A window that keeps the codes of the messages it receives.
class Recorder : public platform::Window {
public:
    Recorder() : platform::Window(QRect(100, 100, 400, 200), QStringLiteral("recorder")) {}
    // Keeps the code alone and does not call the base class, so a message has no further effect.
    void MessageReceived(platform::Message& message) override { received.push_back(message.what); }
    std::vector<uint32_t> received;
};

class ColorControlTest : public test_support::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        window_ = std::make_unique<Recorder>();
        // The control gets the window as its parent and 5 as the cell size that the ramp tests
        // count with; control_ is not an owning pointer.
        control_ =
            new ColorControl(window_.get(), QPoint(5, 20), 5, platform::Message(kColorMessage));
        window_->show();
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        // In Qt a move names no button as its cause, while buttons still tells which are held
        // down; a drag needs that second part.
        QMouseEvent event(type, QPointF(at), QPointF(control_->mapToGlobal(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(control_, &event);
    }
    // Clicks on ramp component at x, in the middle of its height.
    void Click(int component, int x) {
        const QPoint at(x, control_->RampRect(component).center().y());
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    // The count runs from the start of the test, not from the last call.
    size_t Posted() {
        test_support::ProcessPending();
        return window_->received.size();
    }

    std::unique_ptr<Recorder> window_;
    ColorControl* control_ = nullptr;
};

// Red takes the top byte and the lowest byte stays 0: 0x12, 0x34, 0x56 give 0x12345600 whatever
// the alpha.
TEST_F(ColorControlTest, ValuePacksRedGreenBlueWithoutAlpha) {
    struct Case {
        rgb_color color;
        uint32_t value;
    } cases[] = {
        {{255, 255, 0, 255}, 0xFFFF0000},
        {{0x12, 0x34, 0x56, 0}, 0x12345600},
        {{0, 0, 0, 255}, 0},
        {{1, 2, 3, 4}, 0x01020300},
    };
    for (const Case& c : cases) {
        control_->SetValue(c.color);
        EXPECT_EQ(control_->Value(), c.value);
        const rgb_color back = control_->ValueAsColor();
        // Alpha reads back as 255 even where 0 or 4 was set.
        EXPECT_EQ(back, (rgb_color{c.color.red, c.color.green, c.color.blue, 255}));
    }
    // The type picks the overload for packed values; the low byte DD is dropped here too.
    control_->SetValue(uint32_t{0xAABBCCDD});
    EXPECT_EQ(control_->Value(), 0xAABBCC00u);
    EXPECT_EQ(Posted(), 0u);  // set by the program: no message
}

TEST_F(ColorControlTest, ThreeRampsOf32CellsWithABoxEach) {
    EXPECT_EQ(control_->pos(), QPoint(5, 20));
    const QList<QSpinBox*> boxes = control_->findChildren<QSpinBox*>();
    ASSERT_EQ(boxes.size(), 3);
    for (int i = 0; i < 3; i++) {
        const QRect ramp = control_->RampRect(i);
        // 32 cells of 5 pixels and a frame of 2 on either side: 164 pixels.
        EXPECT_EQ(ramp.width(), 32 * 5 + 4);
        EXPECT_EQ(ramp.left(), 0);
        EXPECT_TRUE(control_->rect().contains(ramp));
        EXPECT_GE(boxes[i]->geometry().left(), ramp.right());
        if (i > 0) {
            EXPECT_GT(ramp.top(), control_->RampRect(i - 1).bottom());
        }
    }

    control_->SetValue(rgb_color{0, 0, 0, 255});
    const QImage image = control_->grab().toImage();
    // Cell k of a ramp shows k * 255 / 31 of its component; the frame is sunken.
    const QRect red = control_->RampRect(0);
    const int y = red.center().y();
    // 2 for the frame, 31 whole cells, then 2 more to reach the middle of the last cell: x 159.
    EXPECT_EQ(QColor(image.pixel(2 + 31 * 5 + 2, y)), QColor(255, 0, 0));
    // Whole-number division: 16 * 255 / 31 is 131.6, cut to 131.
    EXPECT_EQ(QColor(image.pixel(2 + 16 * 5 + 2, y)), QColor(131, 0, 0));
    EXPECT_EQ(QColor(image.pixel(2 + 31 * 5 + 2, control_->RampRect(1).center().y())),
              QColor(0, 255, 0));
    EXPECT_EQ(QColor(image.pixel(2 + 31 * 5 + 2, control_->RampRect(2).center().y())),
              QColor(0, 0, 255));
    EXPECT_EQ(QColor(image.pixel(red.left(), red.top())), QColor(110, 110, 110));
    EXPECT_EQ(QColor(image.pixel(red.right(), red.bottom())), QColor(240, 240, 240));
}

TEST_F(ColorControlTest, ClickingARampSetsItsComponentAndPosts) {
    control_->SetValue(rgb_color{10, 20, 30, 255});
    const QRect green = control_->RampRect(1);
    // The outermost pixels belong to the frame, not to a cell, and still give the ends of the
    // range: 255 at the right, 0 at the left.
    Click(1, green.right());
    EXPECT_EQ(control_->ValueAsColor(), (rgb_color{10, 255, 30, 255}));
    Click(1, green.left());
    EXPECT_EQ(control_->ValueAsColor(), (rgb_color{10, 0, 30, 255}));
    Click(1, green.center().x());
    // The centre of pixels 0 to 163 is x 81, slightly left of the true middle, so 126 to 130 all
    // pass.
    EXPECT_NEAR(control_->ValueAsColor().green, 128, 2);
    // One message for each click: neither the release nor the SetValue above adds one.
    EXPECT_EQ(Posted(), 3u);
    EXPECT_EQ(window_->received.front(), kColorMessage);
}

TEST_F(ColorControlTest, DraggingFollowsThePointerWithinItsRamp) {
    control_->SetValue(rgb_color{0, 0, 0, 255});
    const QRect blue = control_->RampRect(2);
    // The press decides which ramp the whole drag belongs to, wherever the pointer goes later.
    Mouse(QEvent::MouseButtonPress, QPoint(blue.left() + 3, blue.center().y()), Qt::LeftButton);
    // Dragged up over the red ramp and far to the right: still blue, held at 255.
    Mouse(QEvent::MouseMove, QPoint(blue.right() + 100, control_->RampRect(0).center().y()),
          Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, QPoint(blue.right() + 100, 0), Qt::NoButton);
    EXPECT_EQ(control_->ValueAsColor(), (rgb_color{0, 0, 255, 255}));
    // One for the press and one for the move; the release may add another.
    EXPECT_GE(Posted(), 2u);
}

TEST_F(ColorControlTest, TypingAValuePosts) {
    QSpinBox* redBox = control_->findChildren<QSpinBox*>().at(0);
    // Setting the box from code raises the same change signal as typing does, so it posts, unlike
    // SetValue on the control.
    redBox->setValue(77);
    EXPECT_EQ(control_->ValueAsColor().red, 77);
    EXPECT_EQ(Posted(), 1u);
    redBox->setValue(300);  // the box holds 0..255
    EXPECT_EQ(control_->ValueAsColor().red, 255);
}

}  // namespace
