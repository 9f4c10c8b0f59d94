/*
 * Builds labels and boxes as children of the given control, which owns and deletes them, and reads
 * numbers out of the boxes.
 */
#include "editor/entry_boxes.h"

#include "util/drawing_helpers.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

int LineHeight(const QWidget* control) {
    return static_cast<int>(std::ceil(GetFontHeight(*control)));
}

}  // namespace

int AddEntryLabel(QWidget* control, const char* label) {
    if (!label || !*label) return 0;
    const QString text = QString::fromUtf8(label);
    // The 5 pixels are the gap between the label and the first box.
    const int width = control->fontMetrics().horizontalAdvance(text) + 5;
    auto* view = new QLabel(text, control);
    view->setGeometry(0, 2, width + 1, LineHeight(control) + 1);
    return width;
}

QLineEdit* AddEntryBox(QWidget* control, int left, int width) {
    auto* box = new QLineEdit(control);
    const int height = std::max(LineHeight(control) + 1, box->sizeHint().height());
    box->setGeometry(left, 0, width + 1, height);
    return box;
}

int32_t BoxNumber(const QLineEdit* box) {
    const QByteArray text = box->text().toUtf8();
    const long value = std::strtol(text.constData(), nullptr, 10);
    // Where long has 64 bits strtol can return more than the result holds: "3000000000" becomes
    // 2147483647 instead of wrapping to a negative number.
    return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}
