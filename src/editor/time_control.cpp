/*
 * Turns a time of day into text in a line edit and parses that text back. SetTime writes in the
 * current format, while GetTime reads the box afresh at each call, so an edit by the user counts
 * at once. IsValid is a range check on top of GetTime, which itself lets an hour or minute that is
 * too large through.
 */
#include "editor/time_control.h"

#include "editor/entry_boxes.h"
#include "reminders/reminder_text.h"
#include "util/date_helpers.h"

#include <QLineEdit>

#include <strings.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int kSuffixSize = 16;

// Reads an integer the way "%d" does, held to -1..1000 (anything outside is no valid hour
// or minute either way, and nothing overflows later); false without digits.
bool ReadNumber(const char** text, int* value) {
    char* end = nullptr;
    // strtol stops at the largest long instead of wrapping, so even an endless row of digits comes
    // out of the clamp as 1000.
    const long number = std::strtol(*text, &end, 10);
    if (end == *text) return false;
    *text = end;
    *value = static_cast<int>(std::clamp<long>(number, -1, 1000));
    return true;
}

// The first blank-separated word of text, at most kSuffixSize - 1 bytes of it.
void ReadWord(const char* text, char* word) {
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    int length = 0;
    while (text[length] && !std::isspace(static_cast<unsigned char>(text[length])) &&
           length < kSuffixSize - 1) {
        word[length] = text[length];
        ++length;
    }
    // A longer word is cut at 15 bytes, which leaves room for the NUL; what remains cannot equal
    // "PM".
    word[length] = '\0';
}

}  // namespace

TimeControl::TimeControl(float x, float y, const char* label, QWidget* parent) : QWidget(parent) {
    setObjectName("time control");
    move(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    const int lw = AddEntryLabel(this, label);
    const int wt = fontMetrics().horizontalAdvance("_99_:_99_PM_");
    TimeBox = AddEntryBox(this, lw, wt);
    resize(lw + wt + 1, TimeBox->height() + 4);
}

int TimeControl::SetTime(int32_t hour, int32_t minute) {
    char text[16];
    if (Format == TIME_FORMAT_24) {
        std::snprintf(text, sizeof text, "%.2d:%.2d", static_cast<int>(hour),
                      static_cast<int>(minute));
        TimeBox->setText(text);
        return 0;
    }
    int h = hour;
    // Time24To12 changes h in place, so it has to run before h is formatted: 21:05 gives "09:05
    // PM".
    const int pm = Time24To12(&h);
    std::snprintf(text, sizeof text, "%.2d:%.2d %s", h, static_cast<int>(minute), pm ? "PM" : "AM");
    TimeBox->setText(text);
    return 0;
}

void TimeControl::SetToNow() {
    const time_t now = time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
    SetTime(local.tm_hour, local.tm_min);
}

void TimeControl::GetTime(int32_t* hour, int32_t* minute) const {
    const QByteArray bytes = TimeBox->text().toUtf8();
    const char* text = bytes.constData();
    int h = 0, m = 0;
    // The colon must follow the hour's digits directly, so "9 :05" fails while "9: 05" passes, as
    // strtol skips blanks. "9:-5" also passes, with minute -1, and IsValid turns it down.
    if (!ReadNumber(&text, &h) || h < 0 || *text++ != ':' || !ReadNumber(&text, &m)) {
        *hour = *minute = -1;
        return;
    }
    char suffix[kSuffixSize] = "";
    ReadWord(text, suffix);
    // On the 24-hour clock a time without a suffix stands as typed: "12:30" is after noon.
    if (Format != TIME_FORMAT_24 || suffix[0] != '\0')
        Time12To24(&h, strcasecmp(suffix, "PM") == 0);
    *hour = h;
    *minute = m;
}

bool TimeControl::IsValid() const {
    int32_t hour = 0, minute = 0;
    GetTime(&hour, &minute);
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59;
}

void TimeControl::SetEnabled(bool enabled) { TimeBox->setEnabled(enabled); }
