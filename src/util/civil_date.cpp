/*
 * Converts dates to day counts and back using years that begin on 1 March, which puts the leap day
 * last. Both directions share the offset 719468, the days from 0000-03-01 to 1970-01-01.
 */
#include "util/civil_date.h"

// Howard Hinnant's days-from-civil algorithm: eras of 400 years of 146097 days.
long DaysFromCivil(int year, int month, int day) {
    long y = static_cast<long>(year) - (month <= 2 ? 1 : 0);
    // Division truncates toward zero; the shift rounds down instead, so y = -1 falls in era -1.
    long era = (y >= 0 ? y : y - 399) / 400;
    long yearOfEra = y - era * 400;
    // March is month 0 here: 1 April gives (153 + 2) / 5 = 31.
    long dayOfYear = (153L * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(long days, int* year, int* month, int* day) {
    days += 719468;
    long era = (days >= 0 ? days : days - 146096) / 146097;
    long dayOfEra = days - era * 146097;
    long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    long mp = (5 * dayOfYear + 2) / 153;
    *day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *year = static_cast<int>(yearOfEra + era * 400 + (*month <= 2 ? 1 : 0));
}

int DayOfMonthOfDays(long days) {
    int year, month, day;
    CivilFromDays(days, &year, &month, &day);
    return day;
}

int WeekdayOfDays(long days) {
    long weekday = (days + 4) % 7;  // 1970-01-01 was a Thursday
    // Earlier days can leave a negative remainder: day -5 gives -1, then 6, Saturday.
    return static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
}
