// Plain calendar arithmetic on proleptic Gregorian dates, independent of the time zone.
#pragma once

// Days since 1970-01-01 of the date (month 1..12).
long DaysFromCivil(int year, int month, int day);
// The date of a day count from 1970-01-01.
void CivilFromDays(long days, int* year, int* month, int* day);
// The day of the month (1..31) of a day count.
int DayOfMonthOfDays(long days);
// 0 for Sunday to 6 for Saturday.
int WeekdayOfDays(long days);
