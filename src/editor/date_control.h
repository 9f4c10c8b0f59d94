// DateControl: a date typed as text in three boxes, month, day and year from left to
// right ("MM", "DD", "YYYY" shown while empty and as tips), digits only, with an optional
// label at the left and a button at the right that picks the date from a calendar. It
// sizes itself to its boxes and the button. The text is its only state: GetDate reads
// whatever is in the boxes, IsValid tells whether that is a calendar date of the years
// 1900 to 9999, and a two-character year gets the default century (20).
#pragma once

#include <QWidget>

#include <cstdint>

class QLineEdit;
class QToolButton;

class DateControl : public QWidget {
    Q_OBJECT

public:
    // (x, y) is the top-left corner in parent; an empty label means none.
    DateControl(float x, float y, const char* label, QWidget* parent = nullptr);

    // Writes the boxes: at least two digits for month and day, four for the year.
    int SetDate(int32_t month, int32_t day, int32_t year);
    void SetToToday();
    // Reads the boxes; text without a number reads as 0.
    void GetDate(int32_t* month, int32_t* day, int32_t* year) const;
    // True when each box holds digits only and they make a calendar date with a year
    // from 1900 to 9999 (after the default century).
    bool IsValid() const;
    void SetDefaultCentury(int32_t century) { DefaultCentury = century; }
    void SetEnabled(bool enabled);

private:
    // The calendar below the control, on the date in the boxes (today when they hold
    // none); picking a day writes it into the boxes.
    void PopUpCalendar();

    QLineEdit* MonthBox;
    QLineEdit* DayBox;
    QLineEdit* YearBox;
    QToolButton* CalendarButton;
    int32_t DefaultCentury = 20;
};
