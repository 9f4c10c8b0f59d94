#include "editor/date_control.h"

#include "editor/entry_boxes.h"
#include "util/date_helpers.h"

#include <QLineEdit>

#include <cmath>
#include <cstdio>

DateControl::DateControl(float x, float y, const char* label, QWidget* parent) : QWidget(parent) {
    setObjectName("date control");
    move(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    const int lw = AddEntryLabel(this, label);
    const int w = fontMetrics().horizontalAdvance("9999");
    const int w2 = fontMetrics().horizontalAdvance("999999");
    MonthBox = AddEntryBox(this, lw, w);
    DayBox = AddEntryBox(this, lw + w + 2, w);
    YearBox = AddEntryBox(this, lw + 2 * w + 4, w2);
    resize(lw + 2 * w + w2 + 4 + 1, YearBox->height() + 4);
}

int DateControl::SetDate(int32_t month, int32_t day, int32_t year) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2d", static_cast<int>(month));
    MonthBox->setText(text);
    std::snprintf(text, sizeof text, "%.2d", static_cast<int>(day));
    DayBox->setText(text);
    std::snprintf(text, sizeof text, "%.4d", static_cast<int>(year));
    YearBox->setText(text);
    return 0;
}

void DateControl::SetToToday() {
    int year = 0, month = 0, day = 0;
    ::GetDate(&year, &month, &day);
    SetDate(month, day, year);
}

void DateControl::GetDate(int32_t* month, int32_t* day, int32_t* year) const {
    *month = BoxNumber(MonthBox);
    *day = BoxNumber(DayBox);
    *year = BoxNumber(YearBox);
    if (YearBox->text().length() == 2) *year += DefaultCentury * 100;
}

bool DateControl::IsValid() const {
    int32_t month = 0, day = 0, year = 0;
    GetDate(&month, &day, &year);
    return CheckDate(year, month, day) == 0;
}

void DateControl::SetEnabled(bool enabled) {
    DayBox->setEnabled(enabled);
    MonthBox->setEnabled(enabled);
    YearBox->setEnabled(enabled);
}
