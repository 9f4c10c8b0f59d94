// TimeControl: a time of day typed as text in one box, on the 12-hour clock ("09:05 PM")
// or the 24-hour clock ("21:05"), with an optional label at the left. It sizes itself to
// its box. The text is its only state: GetTime reads whatever the user typed on either
// clock and IsValid tells whether that is a time of day; a text without a suffix reads
// as a 24-hour time (on the 12-hour clock hour 12 without one is midnight, as "12 AM").
#pragma once

#include <QWidget>

#include <cstdint>

class QLineEdit;

class TimeControl : public QWidget {
    Q_OBJECT

public:
    // (x, y) is the top-left corner in parent; an empty label means none.
    TimeControl(float x, float y, const char* label, QWidget* parent = nullptr);

    // The clock SetTime writes on: TIME_FORMAT_24, or the 12-hour clock for any other
    // value. Takes effect at the next SetTime.
    void SetTimeFormat(int timeFormat) { Format = timeFormat; }
    // hour 0..23 and minute 0..59, shown as "hh:mm AM" or "hh:mm PM", or as "hh:mm" on
    // the 24-hour clock.
    int SetTime(int32_t hour, int32_t minute);
    void SetToNow();
    // Reads "hour:minute suffix": the hour on the 24-hour clock ("PM" in any case means
    // afternoon, anything else morning; on the 24-hour clock no suffix keeps the hour as
    // typed). Both are -1 when the text holds no hour, colon and minute, or a negative hour.
    void GetTime(int32_t* hour, int32_t* minute) const;
    // True for hour 0..23 and minute 0..59.
    bool IsValid() const;
    void SetEnabled(bool enabled);

private:
    QLineEdit* TimeBox;
    int Format = 12;
};
