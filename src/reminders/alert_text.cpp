#include "reminders/alert_text.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

// Lays text out in lines of width; calls line(each) and returns the total height.
template <typename Each>
qreal LayOut(QTextLayout& layout, int width, Each each) {
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        each(line);
    }
    layout.endLayout();
    return y;
}

}  // namespace

AlertText::AlertText(const QString& text, const QFont& font, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(font);
}

int AlertText::HeightFor(int width) const {
    QTextLayout layout(text(), font());
    return int(std::ceil(LayOut(layout, width, [](QTextLine&) {})));
}

int AlertText::LinesFor(int width) const {
    QTextLayout layout(text(), font());
    int lines = 0;
    LayOut(layout, width, [&lines](QTextLine&) { ++lines; });
    return lines;
}

void AlertText::paintEvent(QPaintEvent*) {
    QTextLayout layout(text(), font());
    qreal height = LayOut(layout, width(), [](QTextLine&) {});
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // The lines sit centred in the view, which may be taller than they are.
    layout.draw(&painter, QPointF(0, std::floor((this->height() - height) / 2)));
}
