// ical-export and ical-import, the exported file read by two independent readers:
// python3-icalendar and khal, which must show each reminder on the days it fires.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <set>

#include "db/database.h"
#include "reminders/reminder_data.h"
#include "reminders/reminder_due.h"
#include "tools/support/tool_fixture.h"
#include "util/civil_date.h"

namespace {

// Puts the same six reminders into a fresh file for each test, exports them to t.ics, and then
// checks that export from several sides. It is imported into other reminder files, read by the two
// outside readers, and compared with what the program's own due check says. SetUp has to add the
// reminders before it exports, and their order fixes the record numbers 0 to 5 that later checks
// count on. A test that imports into db_ itself therefore starts at record 6.
class IcalCommandsTest : public ToolTest {
protected:
    void SetUp() override {
        db_ = Path("Tocsinet.db");
        ASSERT_EQ(Run({"create", db_, "--reminders"}).status, 0);
        // Each entry is copied, not referenced, because the command and file name are put in front
        // of it below. The messages hold a comma, a semicolon, a backslash and a two-byte
        // character; iCalendar text must escape the first three, so the round trip covers that
        // too.
        for (std::vector<std::string> add : std::vector<std::vector<std::string>>{
                 {"--daily", "09:30", "Stand-up"},
                 {"--date", "2030-03-07", "10:00", "Dentist, 2nd floor"},
                 {"--weekly", "Mon", "08:00", "Bins out"},
                 {"--weekdays", "07:15", "Train"},
                 {"--monthly", "31", "12:00", "Rent"},
                 {"--daily", "00:00", "Caf\xC3\xA9 \"midnight\"; x\\y"}}) {
            add.insert(add.begin(), {"add", db_});
            ASSERT_EQ(Run(add).status, 0);
        }
        ToolResult exported = Run({"ical-export", db_, "--out", Path("t.ics")});
        ASSERT_EQ(exported.status, 0) << exported.err;
        EXPECT_EQ(exported.out, "6\n");
    }

    std::string db_;
};

TEST_F(IcalCommandsTest, ExportThenImportGivesTheSameReminders) {
    ToolResult toStdout = Run({"ical-export", db_});
    EXPECT_RUNS(toStdout);
    EXPECT_NE(toStdout.out.find("BEGIN:VCALENDAR"), std::string::npos);

    std::string copy = Path("copy.db");
    ASSERT_EQ(Run({"create", copy, "--reminders"}).status, 0);
    ToolResult imported = Run({"ical-import", copy, Path("t.ics")});
    EXPECT_RUNS(imported);
    EXPECT_EQ(imported.out, "imported 6, skipped 0\n");
    EXPECT_EQ(imported.err, "");
    EXPECT_EQ(Run({"list", copy}).out, Run({"list", db_}).out);
    // list shows formatted text, while export gives the stored fields, so this also catches a
    // difference that list would not show.
    EXPECT_EQ(Run({"export", copy}).out, Run({"export", db_}).out);

    // The same file again adds nothing: each item is already there.
    ToolResult again = Run({"ical-import", copy, Path("t.ics")});
    EXPECT_RUNS(again);
    EXPECT_EQ(again.out, "imported 0, skipped 6\n");
    EXPECT_NE(again.err.find("already in the file"), std::string::npos);
    EXPECT_EQ(Run({"list", copy}).out, Run({"list", db_}).out);

    // The UIDs are stable from one export to the next.
    auto uids = [](const std::string& text) {
        // Collects the UID values. The leading newline ties the match to the start of a line, 5 is
        // the length of that search text, and the value ends at the carriage return because
        // iCalendar lines end in CR LF.
        std::set<std::string> found;
        for (size_t at = text.find("\nUID:"); at != std::string::npos;
             at = text.find("\nUID:", at + 1)) {
            found.insert(text.substr(at + 5, text.find('\r', at) - at - 5));
        }
        return found;
    };
    // A set drops duplicates, so a size of 6 means that no two reminders share a UID.
    EXPECT_EQ(uids(ReadFile(Path("t.ics"))).size(), 6u);
    // The second export comes from the copy, so a UID must not depend on which file holds the
    // reminder.
    EXPECT_EQ(uids(ReadFile(Path("t.ics"))), uids(Run({"ical-export", copy}).out));
}

TEST_F(IcalCommandsTest, PythonIcalendarReadsEveryField) {
    // Prints one line for each event. A missing alarm makes the [0] raise an error, which ends the
    // script with a failing status. Events without a rule print their date in that column instead,
    // as the Dentist one does.
    WriteFile(Path("read.py"),
              "import sys, icalendar\n"
              "cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
              "for e in cal.walk('VEVENT'):\n"
              "    start = e.decoded('DTSTART')\n"
              "    rule = e.get('RRULE')\n"
              "    alarm = e.walk('VALARM')[0]\n"
              "    print(str(e['SUMMARY']), start.tzinfo, start.strftime('%H:%M'),\n"
              "          rule.to_ical().decode() if rule else start.date(), alarm['ACTION'],\n"
              "          alarm.decoded('TRIGGER'), e.decoded('DTSTAMP').tzinfo, "
              "str(e['UID']).startswith('tocsinet-'),\n"
              "          sep='|')\n");
    std::string out = Path("python.out");
    ASSERT_EQ(RunShell("/usr/bin/python3 '" + Path("read.py") + "' '" + Path("t.ics") + "' >'" +
                       out + "'"),
              0);
    // None as the time zone means a floating time: 09:30 stays 09:30 wherever it is read. DTSTAMP,
    // in contrast, must be in UTC. A trigger of 0:00:00 rings at the start itself.
    EXPECT_EQ(ReadFile(out),
              "Stand-up|None|09:30|FREQ=DAILY|DISPLAY|0:00:00|UTC|True\n"
              "Dentist, 2nd floor|None|10:00|2030-03-07|DISPLAY|0:00:00|UTC|True\n"
              "Bins out|None|08:00|FREQ=WEEKLY;BYDAY=MO|DISPLAY|0:00:00|UTC|True\n"
              "Train|None|07:15|FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR|DISPLAY|0:00:00|UTC|True\n"
              "Rent|None|12:00|FREQ=MONTHLY;BYMONTHDAY=31|DISPLAY|0:00:00|UTC|True\n"
              "Caf\xC3\xA9 \"midnight\"; x\\y|None|00:00|FREQ=DAILY|DISPLAY|0:00:00|UTC|True\n");
}

// khal lists, day by day over the next 62 days (a 31st among them), exactly the
// reminders the due check fires on that day, at their times.
TEST_F(IcalCommandsTest, KhalListsEachReminderWhenItFires) {
    std::string home = Path("khal");
    // The calendar, the database and HOME all lie in the test's directory, so the user's own khal
    // data plays no part. The date and time formats must match the snprintf format further down,
    // since the lines are compared as text.
    WriteFile(Path("khal.conf"), "[calendars]\n[[tocsinet]]\npath = " + home +
                                     "/cal\n[locale]\ntimeformat = %H:%M\ndateformat = %Y-%m-%d\n"
                                     "longdateformat = %Y-%m-%d\ndatetimeformat = %Y-%m-%d %H:%M\n"
                                     "longdatetimeformat = %Y-%m-%d %H:%M\nlocal_timezone = UTC\n"
                                     "default_timezone = UTC\n[sqlite]\npath = " +
                                     home + "/khal.db\n");
    std::string conf = "'" + Path("khal.conf") + "'";
    ASSERT_EQ(RunShell("mkdir -p '" + home + "/cal' && HOME='" + home + "' khal -c " + conf +
                       " import --batch -a tocsinet '" + Path("t.ics") + "' </dev/null"),
              0);

    time_t now = time(nullptr);
    struct tm today;
    localtime_r(&now, &today);
    char from[16];
    std::strftime(from, sizeof from, "%Y-%m-%d", &today);
    // The empty day format removes the day headings, leaving lines of start and title. Error
    // output goes into the same file, so a warning would appear as an unexpected line.
    ASSERT_EQ(RunShell("HOME='" + home + "' khal -c " + conf + " list --format '{start} {title}' " +
                       "--day-format '' " + from + " 62d >'" + Path("khal.out") + "' 2>&1"),
              0);
    std::set<std::string> listed;
    std::string text = ReadFile(Path("khal.out"));
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        // Empty lines, such as an empty day heading leaves, are not entries.
        if (end > at) listed.insert(text.substr(at, end - at));
    }

    // Expected: for each day, the reminders whose due check fires at its end.
    DATABASE database;
    ASSERT_EQ(database.Open(db_.c_str()), 0);
    std::set<std::string> expected;
    long first = DaysFromCivil(today.tm_year + 1900, today.tm_mon + 1, today.tm_mday);
    // Two 31sts in a row are at most 61 days apart, as from March 31 to May 31, so 62 days hold at
    // least one whatever today is.
    for (long days = first; days < first + 62; ++days) {
        struct tm day = {};
        // CivilFromDays gives the full year and months from 1, while struct tm counts years from
        // 1900 and months from 0, hence the two subtractions.
        CivilFromDays(days, &day.tm_year, &day.tm_mon, &day.tm_mday);
        day.tm_year -= 1900;
        day.tm_mon -= 1;
        // At 23:59 the time of each reminder has been reached, so only the day decides whether it
        // is due.
        day.tm_hour = 23;
        day.tm_min = 59;
        day.tm_isdst = -1;
        // Fills in the day of the week, which the weekly and weekday reminders depend on; -1 above
        // lets the library work out daylight saving.
        mktime(&day);
        for (long record = 0; record < 6; ++record) {
            REMINDER_DATA reminder;
            // Read again for each day, so that each check starts from the stored record and not
            // from one an earlier day's check was given.
            ASSERT_EQ(database.Read(record, &reminder), 1);
            if (!ReminderDue(&reminder, &day)) continue;
            char line[200];
            std::snprintf(line, sizeof line, "%04d-%02d-%02d %02d:%02d %s", day.tm_year + 1900,
                          day.tm_mon + 1, day.tm_mday, reminder.Hour, reminder.Minute,
                          reminder.Message);
            expected.insert(line);
        }
    }
    EXPECT_EQ(listed, expected) << text;
}

// Without FILE both work on the user's own Tocsinet.db.
TEST_F(IcalCommandsTest, WithoutFileTheUsersOwnRemindersAreUsed) {
    // The tool inherits this variable. It is removed again before the checks, so it cannot leak
    // into later runs.
    setenv("TOCSINET_HOME", Path("home").c_str(), 1);
    ToolResult imported = Run({"ical-import", Path("t.ics")});
    ToolResult exported = Run({"ical-export"});
    unsetenv("TOCSINET_HOME");
    EXPECT_RUNS(imported);
    EXPECT_EQ(imported.out, "imported 6, skipped 0\n");
    EXPECT_EQ(Run({"list", Path("home/Tocsinet.db")}).out, Run({"list", db_}).out);
    EXPECT_RUNS(exported);
    std::string file = ReadFile(Path("t.ics"));
    // Only the number of lines is compared, since the DTSTAMP values of two exports may differ.
    EXPECT_EQ(std::count(exported.out.begin(), exported.out.end(), '\n'),
              std::count(file.begin(), file.end(), '\n'));
}

TEST_F(IcalCommandsTest, ImportSkipsWhatDoesNotMapAndRefusesBadFiles) {
    // One item that maps and two that do not. Gym has no BYDAY, so its weekday comes from its
    // start: 1 January 2030 is a Tuesday. The escape character in the last summary must not reach
    // the terminal, and the message shows a question mark in its place.
    WriteFile(Path("mixed.ics"),
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n"
              "BEGIN:VEVENT\r\nUID:keep\r\nSUMMARY:Gym\r\nDTSTART:20300101T180000Z\r\nRRULE:FREQ="
              "WEEKLY\r\nEND:VEVENT\r\n"
              "BEGIN:VEVENT\r\nUID:fortnight\r\nSUMMARY:Pay\r\nDTSTART:20300101T180000Z\r\n"
              "RRULE:FREQ=WEEKLY;INTERVAL=2\r\nEND:VEVENT\r\n"
              "BEGIN:VTODO\r\nUID:allday\r\nSUMMARY:Bday\x1b[31m\r\nDUE;VALUE=DATE:20300101\r\nEND:"
              "VTODO\r\n"
              "END:VCALENDAR\r\n");
    ToolResult result = Run({"ical-import", db_, Path("mixed.ics")});
    EXPECT_RUNS(result);
    EXPECT_EQ(result.out, "imported 1, skipped 2\n");
    EXPECT_EQ(result.err,
              "tocsinet-db: item UID fortnight \"Pay\" skipped: its rule has INTERVAL=2\n"
              "tocsinet-db: item UID allday \"Bday?[31m\" skipped: it is an all-day item without a "
              "time\n");
    EXPECT_NE(Run({"list", db_}).out.find("6\t2\tGym\tTuesdays\t6:00 PM\n"), std::string::npos);

    // Taken after Gym went in, so the comparisons below cover just the refused commands.
    std::string before = ReadFile(db_);
    WriteFile(Path("bad.ics"), "not a calendar\n");
    ToolResult bad = Run({"ical-import", db_, Path("bad.ics")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("no iCalendar data"), std::string::npos) << bad.err;
    EXPECT_EQ(Run({"ical-import", db_, Path("missing.ics")}).status, 1);
    EXPECT_EQ(ReadFile(db_), before);
    // Naming the reminders file as the output is refused with status 2, unlike the status 1 of an
    // unreadable calendar, and leaves the file as it was.
    EXPECT_EQ(Run({"ical-export", db_, "--out", db_}).status, 2);
    EXPECT_EQ(ReadFile(db_), before);
}

}  // namespace
