/*
 * Three spin boxes hold the whole state: the ramps, the markers and the packed value are all
 * derived from them. A press or drag on a ramp is turned into a spin box value, so mouse and
 * keyboard input meet in the same valueChanged signal, which leads to Changed, a repaint and a
 * posted message. Setting a colour from the program blocks that signal and repaints directly.
 */
#include "editor/color_control.h"

#include "platform/window.h"
#include "util/drawing_helpers.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

namespace {

constexpr int kCells = 32;
constexpr int kFrame = 2;   // the sunken frame around each ramp
constexpr int kGap = 2;     // between two rows
constexpr int kBoxGap = 6;  // between a ramp and its box
const char* const kComponentNames[3] = {"Red", "Green", "Blue"};

// Spreads the cells evenly so that the first is black and the last is full strength: cell 0 gives
// 0, cell 16 gives 4080 / 31 = 131 and cell 31 gives 255.
QColor CellColor(int component, int cell) {
    const int level = cell * 255 / (kCells - 1);
    return QColor(component == 0 ? level : 0, component == 1 ? level : 0,
                  component == 2 ? level : 0);
}

}  // namespace

ColorControl::ColorControl(QWidget* parent, const QPoint& leftTop, int cellSize,
                           const platform::Message& message)
    : QWidget(parent), Message(message), CellSize(std::max(cellSize, 1)) {
    // The boxes are measured in a first pass and placed in a second, because all three get the
    // size of the largest hint.
    int boxWidth = 0;
    int boxHeight = 0;
    for (int i = 0; i < 3; i++) {
        Boxes[i] = new QSpinBox(this);
        Boxes[i]->setRange(0, 255);
        Boxes[i]->setAccessibleName(QString::fromLatin1(kComponentNames[i]));
        Boxes[i]->setToolTip(QString::fromLatin1(kComponentNames[i]));
        boxWidth = std::max(boxWidth, Boxes[i]->sizeHint().width());
        boxHeight = std::max(boxHeight, Boxes[i]->sizeHint().height());
        QObject::connect(Boxes[i], &QSpinBox::valueChanged, this, [this] { Changed(); });
    }
    setFocusProxy(Boxes[0]);  // the focus given to the control goes to its red box
    // A row is at least two cells high plus its frame, and higher if a box needs it. With a cell
    // size of 5 a ramp is 32 * 5 + 4 = 164 pixels wide and at least 14 high.
    RowHeight = std::max(boxHeight, 2 * CellSize + 2 * kFrame);
    const int rampWidth = kCells * CellSize + 2 * kFrame;
    for (int i = 0; i < 3; i++)
        Boxes[i]->setGeometry(rampWidth + kBoxGap, i * (RowHeight + kGap), boxWidth, RowHeight);
    setGeometry(leftTop.x(), leftTop.y(), rampWidth + kBoxGap + boxWidth, 3 * RowHeight + 2 * kGap);
}

uint32_t ColorControl::Value() const {
    return static_cast<uint32_t>(Boxes[0]->value()) << 24 |
           static_cast<uint32_t>(Boxes[1]->value()) << 16 |
           static_cast<uint32_t>(Boxes[2]->value()) << 8;
}

void ColorControl::SetValue(uint32_t value) {
    for (int i = 0; i < 3; i++) {
        // Without the blocker each box would run Changed and post a message while the other boxes
        // still held old components. The repaint it would have caused is requested once, after the
        // loop.
        const QSignalBlocker quiet(Boxes[i]);
        // The shifts are 24, 16 and 8 for red, green and blue; the lowest byte of value is
        // ignored.
        Boxes[i]->setValue(static_cast<int>((value >> (24 - 8 * i)) & 0xFF));
    }
    update();
}

void ColorControl::SetValue(rgb_color color) {
    SetValue(static_cast<uint32_t>(color.red) << 24 | static_cast<uint32_t>(color.green) << 16 |
             static_cast<uint32_t>(color.blue) << 8);
}

rgb_color ColorControl::ValueAsColor() const {
    const uint32_t value = Value();
    // Value carries no alpha, so the colour is given as opaque.
    return rgb_color{static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                     static_cast<uint8_t>(value >> 8), 255};
}

QRect ColorControl::RampRect(int component) const {
    return QRect(0, component * (RowHeight + kGap), kCells * CellSize + 2 * kFrame, RowHeight);
}

void ColorControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int i = 0; i < 3; i++) {
        const QRect ramp = RampRect(i);
        ThreeDRectangle(painter, ramp, 1);
        const QRect cells = ramp.adjusted(kFrame, kFrame, -kFrame, -kFrame);
        for (int cell = 0; cell < kCells; cell++)
            painter.fillRect(cells.left() + cell * CellSize, cells.top(), CellSize, cells.height(),
                             CellColor(i, cell));
        // The marker: a white bar with black edges at the component's value.
        const int x = cells.left() + Boxes[i]->value() * (cells.width() - 1) / 255;
        // At values 0 and 255 one black edge falls a pixel outside the cells, which still lies
        // within the two-pixel frame.
        painter.fillRect(QRect(x - 1, cells.top(), 3, cells.height()), Qt::black);
        painter.fillRect(QRect(x, cells.top() + 1, 1, cells.height() - 2), Qt::white);
    }
}

void ColorControl::mousePressEvent(QMouseEvent* event) {
    // A press between two rows leaves -1, so the drag that follows it changes nothing.
    DragComponent = -1;
    for (int i = 0; i < 3; i++) {
        if (RampRect(i).contains(event->position().toPoint())) DragComponent = i;
    }
    if (DragComponent >= 0) SetComponentAt(DragComponent, event->position().toPoint().x());
}

void ColorControl::mouseMoveEvent(QMouseEvent* event) {
    // The ramp chosen at the press stays in charge even when the pointer strays over another one.
    if (DragComponent >= 0 && (event->buttons() & Qt::LeftButton))
        SetComponentAt(DragComponent, event->position().toPoint().x());
}

void ColorControl::SetComponentAt(int component, int x) {
    const QRect cells = RampRect(component).adjusted(kFrame, kFrame, -kFrame, -kFrame);
    // Clamping lets a drag run past either end and rest at 0 or 255. CellSize is at least 1, so
    // the cells are at least 32 pixels wide and the divisor below is never zero.
    const int offset = std::clamp(x - cells.left(), 0, cells.width() - 1);
    // Adding half the divisor rounds to the nearest value. With 160 pixels of cells, offset 80
    // gives (20400 + 79) / 159 = 128. The box signals only a real change, so moving within one
    // value posts nothing.
    Boxes[component]->setValue((offset * 255 + (cells.width() - 1) / 2) / (cells.width() - 1));
}

void ColorControl::Changed() {
    update();
    // In a window of another class the cast gives null and the change is only painted. The message
    // is the one given at construction and carries no colour; the receiver asks the control for
    // it.
    if (auto* window = qobject_cast<platform::Window*>(this->window()))
        window->PostMessage(Message);
}
