// ReminderDialog: the modal dialog in which the user enters or changes one reminder: its
// message, how it repeats (on one date, on a day of every month, on a day of every week,
// every weekday or every day) and its time of day. It fills its controls from the
// caller's record, keeps the controls of the chosen repetition enabled, and on "Ok"
// checks the input and writes it into the record.
#pragma once

#include "util/b_dialog.h"

#include <cstdint>

class DateControl;
class QComboBox;
class QLineEdit;
class QRadioButton;
class TimeControl;
struct REMINDER_DATA;

namespace platform {
class TextControl;
}

class ReminderDialog : public BDialog {
public:
    enum {
        MSG_FREQ_DATE = 1020,
        MSG_FREQ_MONTHLY = 1021,
        MSG_FREQ_WEEKLY = 1022,
        MSG_FREQ_WEEKDAYS = 1023,
        MSG_FREQ_DAILY = 1024,
    };

    // (x, y) is the dialog's top-left corner on the screen. data stays the caller's; it is
    // written only by an accepted "Ok". timeFormat is the clock the time is shown on (12
    // or 24); either clock is read.
    ReminderDialog(float x, float y, const char* title, REMINDER_DATA* data, uint16_t flags,
                   int timeFormat = 12);

    // 1 when the input is valid and has been written into the record; otherwise tells the
    // user what is wrong and returns 0.
    int32_t OnOK() override;
    // Enables the controls of the repetition a radio button stands for.
    int32_t HandleMessage(platform::Message& message) override;

    void FillDayOfWeekMenu(QComboBox* menu);
    // Marks day 0..6 (0 = "Sun") in the day-of-week pop-up; other days change nothing.
    void SelectDayOfWeek(int day);

private:
    // Widens the window, the message box and the frequency box when the controls in the
    // frequency box would not fit in it.
    void WidenToHold(QWidget* box);
    // Puts an existing reminder's message, repetition and time into the controls.
    void Fill();

    QRadioButton* SpecificDateRadio;
    QRadioButton* DayOfMonthRadio;
    QRadioButton* DayOfWeekRadio;
    QRadioButton* EveryWeekdayRadio;
    QRadioButton* EveryDayRadio;
    platform::TextControl* MessageText;
    DateControl* DateEntry;
    QLineEdit* DayOfMonthText;
    TimeControl* TimeEntry;
    QComboBox* DayOfWeekField;
    REMINDER_DATA* Data;
};
