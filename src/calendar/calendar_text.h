// iCalendar documents: the VCALENDAR text around a run of items, and reading a text back
// into the reminders it holds and the items it skips.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include <libical/ical.h>

#include "reminders/reminder_data.h"

// One VEVENT or VTODO of a calendar text and what it maps to.
struct CalendarItem {
    std::string uid;
    std::string summary;
    time_t changed = 0;   // ItemChangeTime
    bool mapped = false;  // reminder holds the item; else reason says why it is skipped
    bool cut = false;     // the summary was cut to fit the message field
    REMINDER_DATA reminder{};
    std::string reason;
};

// The text of a VCALENDAR (VERSION 2.0, our PRODID) holding copies of items.
std::string CalendarText(const std::vector<icalcomponent*>& items);

// Reads every VEVENT and VTODO of text (one VCALENDAR, several, or bare items) into items,
// in order. False with error when text holds no iCalendar data at all.
bool ReadCalendarText(const std::string& text, std::vector<CalendarItem>* items,
                      std::string* error);

// "item UID "SUMMARY"" or "item "SUMMARY"" for messages about it.
std::string DescribeItem(const CalendarItem& item);
