/*
 * Lays out three text boxes and a calendar button in a row and converts between their text and a
 * date. The calendar and SetToToday both write through SetDate, and reading goes back through
 * GetDate, so no second copy of the date can disagree with the boxes. GetDate accepts whatever is
 * there; a caller that needs a real date asks IsValid as well.
 */
#include "editor/date_control.h"

#include "editor/entry_boxes.h"
#include "util/date_helpers.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include <cmath>
#include <cstdio>

namespace {

// Years a date may have.
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 9999;

// Makes box take up to digits digits and nothing else, and name its part of the date.
void ForDigits(QLineEdit* box, int digits, const char* placeholder, const char* tip) {
    // The lower bound of 0 lets a box be emptied. A validator restrains typing, not setText, so
    // SetDate can still write text that does not match.
    const QRegularExpression pattern(QStringLiteral("\\d{0,%1}").arg(digits));
    box->setValidator(new QRegularExpressionValidator(pattern, box));
    box->setPlaceholderText(QString::fromLatin1(placeholder));
    box->setToolTip(QString::fromLatin1(tip));
}

bool AllDigits(const QLineEdit* box) {
    const QString text = box->text();
    // An empty box would read as 0, so it counts as not filled in.
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

}  // namespace

DateControl::DateControl(float x, float y, const char* label, QWidget* parent) : QWidget(parent) {
    setObjectName("date control");
    move(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    const int lw = AddEntryLabel(this, label);
    const int w = fontMetrics().horizontalAdvance("9999");
    const int w2 = fontMetrics().horizontalAdvance("999999");
    // AddEntryBox makes a box one pixel wider than asked, so steps of w + 2 leave one pixel
    // between boxes. With lw 50 and w 30 they start at 50, 82 and 114.
    MonthBox = AddEntryBox(this, lw, w);
    DayBox = AddEntryBox(this, lw + w + 2, w);
    YearBox = AddEntryBox(this, lw + 2 * w + 4, w2);
    ForDigits(MonthBox, 2, "MM", "Month (MM)");
    ForDigits(DayBox, 2, "DD", "Day (DD)");
    ForDigits(YearBox, 4, "YYYY", "Year (YYYY)");

    CalendarButton = new QToolButton(this);
    CalendarButton->setObjectName("calendar button");
    CalendarButton->setArrowType(Qt::DownArrow);
    CalendarButton->setToolTip(QStringLiteral("Pick the date from a calendar"));
    const int side = YearBox->height();
    CalendarButton->setGeometry(YearBox->geometry().right() + 3, 0, side, side);
    connect(CalendarButton, &QToolButton::clicked, this, [this] { PopUpCalendar(); });
    resize(CalendarButton->geometry().right() + 1, YearBox->height() + 4);
}

void DateControl::PopUpCalendar() {
    auto* calendar = new QCalendarWidget(this);
    calendar->setObjectName("date calendar");
    // As a popup the calendar closes on a click outside it, and closing deletes it, so each press
    // of the button builds a new one.
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setDateRange(QDate(kFirstYear, 1, 1), QDate(kLastYear, 12, 31));
    int32_t month = 0, day = 0, year = 0;
    GetDate(&month, &day, &year);
    const QDate shown(year, month, day);
    // Empty boxes read as 0, 0, 0, which is no date; the calendar then stays on its own default,
    // today. IsValid also keeps out years beyond the range set above.
    if (IsValid() && shown.isValid()) calendar->setSelectedDate(shown);
    const auto pick = [this, calendar](const QDate& date) {
        SetDate(date.month(), date.day(), date.year());
        calendar->close();
    };
    connect(calendar, &QCalendarWidget::clicked, this, pick);    // a click
    connect(calendar, &QCalendarWidget::activated, this, pick);  // Return

    // A popup is a window of its own and is placed in screen coordinates, hence the mapping.
    calendar->move(mapToGlobal(QPoint(MonthBox->x(), height())));
    calendar->show();
    calendar->setFocus();
}

// Pads with zeros: 3, 7, 2024 becomes "03", "07", "2024". Padding the year to four characters
// matters to GetDate, which would add the century to a two-character one: year 99 is written
// "0099" and reads back as 99.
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
    // The global function is meant here, with the year first; without the leading :: the member
    // GetDate would hide it.
    int year = 0, month = 0, day = 0;
    ::GetDate(&year, &month, &day);
    SetDate(month, day, year);
}

void DateControl::GetDate(int32_t* month, int32_t* day, int32_t* year) const {
    *month = BoxNumber(MonthBox);
    *day = BoxNumber(DayBox);
    *year = BoxNumber(YearBox);
    // The length of the text decides, not its value: with the default century "24" becomes 24 + 20
    // * 100 = 2024, while "0024" stays 24.
    if (YearBox->text().length() == 2) *year += DefaultCentury * 100;
}

bool DateControl::IsValid() const {
    // The text is tested before the numbers because BoxNumber stops quietly at the first character
    // that is no digit.
    if (!AllDigits(MonthBox) || !AllDigits(DayBox) || !AllDigits(YearBox)) return false;
    int32_t month = 0, day = 0, year = 0;
    GetDate(&month, &day, &year);
    return year >= kFirstYear && year <= kLastYear && CheckDate(year, month, day) == 0;
}

void DateControl::SetEnabled(bool enabled) {
    DayBox->setEnabled(enabled);
    MonthBox->setEnabled(enabled);
    YearBox->setEnabled(enabled);
    CalendarButton->setEnabled(enabled);
}
