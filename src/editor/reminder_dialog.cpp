/*
 * Lays out the reminder form in multiples of the font height, loads the caller's record into it
 * and copies the input back. The constructor creates the controls with defaults for a new
 * reminder, and Fill then replaces those defaults when the record already has a message. A choice
 * of repetition travels as a posted message to HandleMessage, which switches the dependent
 * controls on or off. OnOK does not depend on those messages: it asks the radio buttons themselves
 * which fields to check and store through the shared Data pointer.
 */
#include "editor/reminder_dialog.h"

#include "editor/date_control.h"
#include "editor/entry_boxes.h"
#include "editor/time_control.h"
#include "platform/text_control.h"
#include "reminders/reminder_data.h"
#include "reminders/reminder_message.h"
#include "reminders/reminder_text.h"
#include "util/date_helpers.h"
#include "util/drawing_helpers.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Room kept between the controls in the frequency box and its right edge.
constexpr int kBoxMargin = 5;

// Rounds halves away from zero, so 1.5 lines of a 15-pixel font, 22.5, become 23.
int Px(float value) { return static_cast<int>(std::lround(value)); }

// Places widget in (left, top, right, bottom), inclusive edges, growing it to the height
// its font needs.
void Place(QWidget* widget, float left, float top, float right, float bottom) {
    // A QRect made from two corners includes both, so top 5 and bottom 10 give 6 pixels. Callers
    // pass such small heights on purpose of layout only; the size hint below then decides the real
    // height.
    const QRect frame(QPoint(Px(left), Px(top)), QPoint(Px(right), Px(bottom)));
    widget->setGeometry(frame.x(), frame.y(), frame.width(),
                        std::max(frame.height(), widget->sizeHint().height()));
}

// Keeps the box's text within what a record's message holds, cutting at a character.
void LimitToMessageSize(QLineEdit* box) {
    // The handler's own setText fires textChanged again. That nested call finds the text short
    // enough and returns at the size test, which ends the recursion.
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString& text) {
        const QByteArray bytes = text.toUtf8();
        // One byte of the message field is left for the terminating zero. The limit counts UTF-8
        // bytes, so accented text reaches it with fewer characters.
        const size_t kept = Utf8PrefixLength(bytes.constData(), REMINDER_MESSAGE_SIZE - 1);
        if (kept == static_cast<size_t>(bytes.size())) return;
        // Read before setText, which moves the cursor to the end; without this, typing in the
        // middle of a full box would throw the cursor to its end.
        const int cursor = box->cursorPosition();
        box->setText(QString::fromUtf8(bytes.constData(), static_cast<int>(kept)));
        box->setCursorPosition(std::min(cursor, static_cast<int>(box->text().length())));
    });
}

}  // namespace

// The height of 100 given to the base is provisional: FontHeight can be read only once the base
// exists, and the resize below then sets the real height. With a font height of 16 that is 19 * 16
// + 1 = 305 pixels.
ReminderDialog::ReminderDialog(float x, float y, const char* title, REMINDER_DATA* data,
                               uint16_t flags, int timeFormat)
    : BDialog(QRect(QPoint(Px(x), Px(y)), QPoint(Px(x + 250), Px(y + 100))), title, flags),
      Data(data) {
    const float FH = FontHeight;
    resize(width(), Px(19 * FH) + 1);
    const QFontMetrics metrics = TopView->fontMetrics();
    // W is the width of the radio button column; the date, day and weekday controls start to its
    // right, at 10 + W.
    const float W = metrics.horizontalAdvance("Every weekday") + 20;
    const int M = metrics.horizontalAdvance("Message  ");

    MessageText = new platform::TextControl(QRect(QPoint(10, 10), QPoint(240, Px(10 + FH))),
                                            "Message", "", TopView);
    MessageText->SetDivider(M);
    LimitToMessageSize(MessageText->TextView());

    auto* box = new QFrame(TopView);
    box->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Place(box, 10, 10 + 2 * FH, 240, 10 + 11 * FH);
    // A view colour carries no transparency: the box is filled with this tan, and the
    // controls in it show it around themselves.
    UseOwnColors(box, rgb_color{196, 187, 164, 255});
    box->setAutoFillBackground(true);

    // The buttons share box as parent, which is what makes Qt treat them as one exclusive group:
    // checking one unchecks the others.
    auto radio = [this, box, W](float top, const char* label, uint32_t what) {
        auto* button = new QRadioButton(label, box);
        Place(button, 5, top, 5 + W, top + 5);
        PostOnClick(button, platform::Message(what));
        return button;
    };
    SpecificDateRadio = radio(5, "Specific date", MSG_FREQ_DATE);
    SpecificDateRadio->setChecked(true);
    DateEntry = new DateControl(10 + W, 5, "", box);
    DateEntry->SetToToday();

    DayOfMonthRadio = radio(5 + 1.5f * FH, "Day of month", MSG_FREQ_MONTHLY);
    DayOfMonthText = new QLineEdit(box);
    DayOfMonthText->setObjectName("DayOfMonthText");
    Place(DayOfMonthText, 10 + W, 5 + 1.5f * FH, 2 * W - 40, 10 + 1.5f * FH);

    DayOfWeekRadio = radio(5 + 3 * FH, "Day of week", MSG_FREQ_WEEKLY);
    DayOfWeekField = new QComboBox(box);
    FillDayOfWeekMenu(DayOfWeekField);
    Place(DayOfWeekField, 10 + W, 5 + 3 * FH, 10 + 2 * W, 10 + 3 * FH);
    // The menu must be filled first, because the day is looked up among its entries by name.
    SelectDayOfWeek(1);

    EveryWeekdayRadio = radio(5 + 4.5f * FH, "Every weekday", MSG_FREQ_WEEKDAYS);
    EveryDayRadio = radio(5 + 6 * FH, "Every day", MSG_FREQ_DAILY);

    TimeEntry = new TimeControl(10, 20 + 11 * FH, "Time", TopView);
    TimeEntry->SetTimeFormat(timeFormat);
    TimeEntry->SetToNow();
    WidenToHold(box);

    MessageText->setFocus();
    // Checking a button in code is not a click, so the message for the default choice is posted by
    // hand. It goes before Fill, so that the message for an existing record's repetition comes
    // later and decides the final state.
    PostMessage(platform::Message(MSG_FREQ_DATE));
    Fill();
}

// Both right edges are in the box's own coordinates, as is its contents rectangle. If the wider
// control ends at 251 and the contents at 229, needed is 251 + 5 - 229 = 27. The controls must
// already be in place when this runs.
void ReminderDialog::WidenToHold(QWidget* box) {
    // Where the desktop's fonts and boxes are wider than the layout allows for, the
    // window grows so that the date and day-of-week controls stay inside the box.
    const int needed = std::max(DateEntry->geometry().right(), DayOfWeekField->geometry().right()) +
                       kBoxMargin - box->contentsRect().right();
    // The layout is never narrowed, even when there is room to spare.
    if (needed <= 0) return;
    Widen(needed);
    // Both keep their left edge and grow by as much as the window, so the margin on the right
    // stays the same.
    for (QWidget* spanning : {static_cast<QWidget*>(MessageText), box})
        spanning->resize(spanning->width() + needed, spanning->height());
}

// An empty message marks a new record, as OnOK never accepts one; the constructor's defaults then
// stay. strnlen stops at the end of the field even if no terminating zero is found there.
void ReminderDialog::Fill() {
    const size_t length = strnlen(Data->Message, REMINDER_MESSAGE_SIZE);
    if (length == 0) return;
    MessageText->SetText(QString::fromUtf8(Data->Message, static_cast<int>(length)));

    QRadioButton* chosen = nullptr;
    uint32_t what = 0;
    switch (Data->Frequency) {
        case FREQ_DATE:
            chosen = SpecificDateRadio;
            what = MSG_FREQ_DATE;
            DateEntry->SetDate(Data->Month, Data->Day, Data->Year);
            break;
        case FREQ_MONTHLY: {
            chosen = DayOfMonthRadio;
            what = MSG_FREQ_MONTHLY;
            char text[8];
            std::snprintf(text, sizeof text, "%d", Data->RepeatDay);
            DayOfMonthText->setText(text);
            break;
        }
        case FREQ_WEEKLY:
            chosen = DayOfWeekRadio;
            what = MSG_FREQ_WEEKLY;
            SelectDayOfWeek(Data->RepeatDay);
            break;
        case FREQ_DAILY:
            chosen = EveryDayRadio;
            what = MSG_FREQ_DAILY;
            break;
        case FREQ_WEEKDAYS:
            chosen = EveryWeekdayRadio;
            what = MSG_FREQ_WEEKDAYS;
            break;
        // An unknown repetition leaves chosen null, so "Specific date" stays checked with today's
        // date, while the time is still taken from the record.
        default: break;
    }
    if (chosen) {
        chosen->setChecked(true);
        PostMessage(platform::Message(what));
    }
    TimeEntry->SetTime(Data->Hour, Data->Minute);
}

// Days are added in order from 0, so an entry's index is its day number. OnOK stores the index as
// RepeatDay and relies on this; sorting the menu or adding an entry in front would store wrong
// days.
void ReminderDialog::FillDayOfWeekMenu(QComboBox* menu) {
    char name[REMINDER_TEXT_SIZE];
    for (int day = 0; day < 7; ++day)
        if (ConvertIntToDay(day, name) == 0) menu->addItem(name);
}

void ReminderDialog::SelectDayOfWeek(int day) {
    char name[REMINDER_TEXT_SIZE];
    if (ConvertIntToDay(day, name) != 0) return;
    const int index = DayOfWeekField->findText(name);
    if (index >= 0) DayOfWeekField->setCurrentIndex(index);
}

// Each of the five messages sets all three controls, so the previous choice needs no undoing.
// "Every weekday" and "Every day" leave all three flags false and so disable them all. Disabled
// controls keep their contents. Other messages return 0 and change nothing.
int32_t ReminderDialog::HandleMessage(platform::Message& message) {
    bool date = false, monthly = false, weekly = false;
    switch (message.what) {
        case MSG_FREQ_DATE: date = true; break;
        case MSG_FREQ_MONTHLY: monthly = true; break;
        case MSG_FREQ_WEEKLY: weekly = true; break;
        case MSG_FREQ_WEEKDAYS:
        case MSG_FREQ_DAILY: break;
        default: return 0;
    }
    DateEntry->SetEnabled(date);
    DayOfMonthText->setEnabled(monthly);
    DayOfWeekField->setEnabled(weekly);
    return 1;
}

// Only the fields of the chosen repetition are stored; a weekly reminder, for example, leaves
// Year, Month and Day as they were in the record.
int32_t ReminderDialog::OnOK() {
    const QByteArray message = MessageText->Text().toUtf8();
    if (message.isEmpty()) {
        MessageBox("You must enter a reminder message!");
        return 0;
    }
    SetReminderMessage(Data, message.constData());

    if (SpecificDateRadio->isChecked()) {
        int32_t month = 0, day = 0, year = 0;
        DateEntry->GetDate(&month, &day, &year);
        if (!DateEntry->IsValid()) {
            MessageBox("You must enter a valid date!");
            return 0;
        }
        Data->Frequency = FREQ_DATE;
        Data->Year = static_cast<int16_t>(year);
        Data->Month = static_cast<int8_t>(month);
        Data->Day = static_cast<int8_t>(day);
    } else if (DayOfMonthRadio->isChecked()) {
        const int32_t day = BoxNumber(DayOfMonthText);
        // The range is the same whatever the month: 31 is accepted, 0 and 32 are refused.
        if (day < 1 || day > 31) {
            MessageBox("You must enter a valid day of month!");
            return 0;
        }
        Data->Frequency = FREQ_MONTHLY;
        Data->RepeatDay = static_cast<int8_t>(day);
    } else if (DayOfWeekRadio->isChecked()) {
        if (DayOfWeekField->currentIndex() < 0) {
            MessageBox("You must select a day of week!");
            return 0;
        }
        Data->RepeatDay = static_cast<int8_t>(DayOfWeekField->currentIndex());
        Data->Frequency = FREQ_WEEKLY;
    } else if (EveryWeekdayRadio->isChecked()) {
        Data->Frequency = FREQ_WEEKDAYS;
    } else if (EveryDayRadio->isChecked()) {
        Data->Frequency = FREQ_DAILY;
    } else {
        MessageBox("You must select a frequency!");
        return 0;
    }

    if (!TimeEntry->IsValid()) {
        MessageBox("You must enter a valid time of day!");
        return 0;
    }
    int32_t hour = 0, minute = 0;
    TimeEntry->GetTime(&hour, &minute);
    Data->Hour = static_cast<int8_t>(hour);
    Data->Minute = static_cast<int8_t>(minute);

    // A one-time reminder dated before today is kept only when the user says so.
    if (Data->Frequency == FREQ_DATE) {
        int year = 0, month = 0, day = 0;
        // This helper takes year, month, day, unlike DateEntry->GetDate above, which takes month,
        // day, year.
        GetDate(&year, &month, &day);
        // Packs the date into one number whose order is that of the calendar: 9 March 2024 gives
        // (2024 * 100 + 3) * 100 + 9 = 20240309.
        const long today = (static_cast<long>(year) * 100 + month) * 100 + day;
        const long date = (static_cast<long>(Data->Year) * 100 + Data->Month) * 100 + Data->Day;
        // Today's date passes without a question, whatever the time of day entered.
        if (date < today &&
            !AskYesNo("This date is in the past, so the reminder will never fire. Keep it anyway?"))
            return 0;
    }
    return 1;
}
