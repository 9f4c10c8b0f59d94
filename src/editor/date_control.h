// DateControl: a date typed as text in three boxes, month, day and year from left to
// right, with an optional label at the left. It sizes itself to its boxes. The text is
// its only state: GetDate reads whatever the user typed, IsValid tells whether that is
// a calendar date, and a two-character year gets the default century (20).
#pragma once

#include <QWidget>

#include <cstdint>

class QLineEdit;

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
    // True for a valid calendar date; the year itself is not checked.
    bool IsValid() const;
    void SetDefaultCentury(int32_t century) { DefaultCentury = century; }
    void SetEnabled(bool enabled);

private:
    QLineEdit* MonthBox;
    QLineEdit* DayBox;
    QLineEdit* YearBox;
    int32_t DefaultCentury = 20;
};
