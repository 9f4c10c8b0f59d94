// ColorControl: picks a colour on three ramps, red, green and blue, each a row of 32
// cells with a box beside it for the exact value (0..255). Clicking or dragging on a
// ramp sets that component. The value packs the colour as red << 24 | green << 16 |
// blue << 8 (alpha is not carried). Every change the user makes posts the control's
// message to its window; setting the value from the program posts nothing.
#pragma once

#include "platform/message.h"
#include "util/rgb_color.h"

#include <QPoint>
#include <QWidget>

#include <cstdint>

class QSpinBox;

class ColorControl : public QWidget {
    Q_OBJECT

public:
    // leftTop in parent's coordinates; cellSize is the width of one ramp cell in pixels.
    ColorControl(QWidget* parent, const QPoint& leftTop, int cellSize,
                 const platform::Message& message);

    uint32_t Value() const;
    void SetValue(uint32_t value);
    void SetValue(rgb_color color);
    rgb_color ValueAsColor() const;

    // The ramp of component 0 (red), 1 (green) or 2 (blue), in the control's coordinates.
    QRect RampRect(int component) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void SetComponentAt(int component, int x);
    void Changed();

    platform::Message Message;
    int CellSize;
    int RowHeight;
    int DragComponent = -1;  // the ramp under the pressed mouse button, or -1
    QSpinBox* Boxes[3];
};
