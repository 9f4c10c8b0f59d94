/*
 * Places a label and a line edit side by side, split at the divider, and again on each resize or
 * divider change.
 */
#include "platform/text_control.h"

#include <QLabel>

#include <algorithm>

namespace platform {

TextControl::TextControl(const QRect& frame, const QString& label, const QString& text,
                         QWidget* parent)
    : QWidget(parent), label_(new QLabel(label, this)), box_(new QLineEdit(text, this)) {
    label_->setVisible(!label.isEmpty());
    setGeometry(frame.x(), frame.y(), frame.width(),
                std::max(frame.height(), box_->sizeHint().height()));
    setFocusProxy(box_);
    // A hidden widget gets its resize event only when shown, so the children are placed here.
    LayOut();
}

void TextControl::SetDivider(int divider) {
    divider_ = std::max(divider, 0);
    LayOut();
}

void TextControl::resizeEvent(QResizeEvent*) { LayOut(); }

void TextControl::LayOut() {
    label_->setGeometry(0, 0, divider_, height());
    // Never negative: width 100 with divider 120 gives 0.
    box_->setGeometry(divider_, 0, std::max(width() - divider_, 0), height());
}

}  // namespace platform
