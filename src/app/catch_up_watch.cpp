#include "app/catch_up_watch.h"

#include <algorithm>

#include "reminders/last_check_file.h"
#include "util/ini_file.h"

namespace {

constexpr time_t kSecondsPerDay = 24 * 60 * 60;
constexpr time_t kRecordEvery = 60;  // seconds between two writes of the file

// Local midnight at the start of clock's day; 0 (no day boundary) if clock cannot be
// broken down, which a check's own moment always can.
time_t StartOfDay(time_t clock) {
    struct tm day;
    if (!localtime_r(&clock, &day)) return 0;
    day.tm_hour = 0;
    day.tm_min = 0;
    day.tm_sec = 0;
    day.tm_isdst = -1;
    time_t start = mktime(&day);
    return start < 0 ? 0 : start;
}

}  // namespace

CatchUpWatch::CatchUpWatch(const char* homeDir, const char* iniPath, int sleepInterval)
    : CheckFile(homeDir[0] ? std::string(homeDir) + "/Tocsinet.check" : std::string()),
      IniPath(iniPath),
      Grace(2 * sleepInterval) {
    Last = ReadLastCheck(CheckFile.c_str());
    Recorded = Last;
}

CatchUpWatch::~CatchUpWatch() {
    if (Last != Recorded) Record();
}

long CatchUpWatch::CatchUp(DATABASE* reminders, time_t clock, const MissedCallback& onMissed) {
    bool start = !Started;
    bool late = Expected >= 0 && clock - Expected > Grace;
    // The check fires only what fell due on its own day: the first one after midnight
    // catches up the day before, however soon it comes.
    time_t today = StartOfDay(clock);
    bool newDay = Started && Last >= 0 && Last < today;
    if (!start && !late && !newDay) return 0;
    int days = ValidCatchUpDays(
        INI_FILE(IniPath.c_str()).ReadInt("GENERAL", "CatchUpDays", DEFAULT_CATCH_UP_DAYS));
    if (days == 0) return 0;
    time_t from = clock - days * kSecondsPerDay;
    if (Last > from) from = Last;
    // What fell due today in the last moments is on time: the check about to run fires it.
    time_t until = start || late ? std::max(clock - Grace, today) : today;
    return CatchUpReminders(reminders, from, until, start && Last < 0, onMissed);
}

void CatchUpWatch::NoteCheck(time_t clock, time_t expected) {
    Started = true;
    Last = clock;
    Expected = expected;
    if (Recorded < 0 || clock - Recorded >= kRecordEvery || clock < Recorded) Record();
}

void CatchUpWatch::Record() {
    if (WriteLastCheck(CheckFile.c_str(), Last) == 0) Recorded = Last;
}
