// ColorView: a small swatch showing one colour inside a sunken two-pixel frame.
#pragma once

#include "util/rgb_color.h"

#include <QRect>
#include <QWidget>

class QPainter;

class ColorView : public QWidget {
    Q_OBJECT

public:
    // frame in parent's coordinates, inclusive edges.
    ColorView(QWidget* parent, const QRect& frame, rgb_color color);

    // Shows color from now on.
    void SetColor(rgb_color color);

    void Draw(QPainter& painter, const QRect& update);

    rgb_color Color;  // the colour shown

protected:
    void paintEvent(QPaintEvent* event) override;
};
