// tocsinet-db sync end to end: a real Radicale on 127.0.0.1 and two homes A and B, each
// with its own Tocsinet.db and Tocsinet.ini, syncing through vdirsyncer; khal making an
// event in a vdir of its own synced to the same calendar.
#include <sys/stat.h>

#include "tools/support/radicale_server.h"
#include "tools/support/tool_fixture.h"

namespace {

// One server and two homes with the same account: a change passes from one home to the other
// through a sync of each, so the order of the Sync calls is part of every test.
class CalendarSyncTest : public ToolTest {
protected:
    void SetUp() override {
        // Comes before the loop because WriteSettings asks the server for the URL it puts into
        // each Tocsinet.ini.
        server_ = std::make_unique<RadicaleServer>(dir_.Path(), "alice", "s3cret pass");
        ASSERT_TRUE(server_->Running()) << ReadFile(Path("radicale.log"));
        for (const char* home : {"A", "B"}) {
            ASSERT_EQ(RunShell("mkdir -p '" + Path(home) + "'"), 0);
            ASSERT_EQ(Run({"create", Db(home), "--reminders"}).status, 0);
            // The single quotes keep the password, which has a space in it, one argument, and
            // printf adds no line feed after it.
            WriteSettings(home, "printf '%s' 's3cret pass'");
        }
    }

    std::string Db(const char* home) const { return Path(home) + "/Tocsinet.db"; }
    // Replaces the whole settings file, so a test can call it again later to change the password
    // command of one home.
    void WriteSettings(const char* home, const std::string& passwordCommand) const {
        WriteFile(Path(home) + "/Tocsinet.ini",
                  "[GENERAL]\nSleepInterval=5\n[SYNC]\nUrl=" + server_->CalendarUrl() +
                      "\nUsername=alice\nPasswordCommand=" + passwordCommand + "\n");
    }
    // Runs one sync of home and expects it to succeed with summary.
    void Sync(const char* home, const std::string& summary) {
        ToolResult result = Run({"sync", Db(home)});
        EXPECT_EQ(result.status, 0) << result.err;
        // The whole output is compared, so an unexpected count on either side fails the test, and
        // not just a missing one.
        EXPECT_EQ(result.out, summary + "\n") << home << ": " << result.err;
    }
    std::string List(const char* home) { return Run({"list", Db(home)}).out; }

    // Destroyed before the members of the base class, so the server object is gone before the
    // directory it was given is removed.
    std::unique_ptr<RadicaleServer> server_;
};

// The summary of a sync that finds both sides in step. Tests repeat a sync and expect this to show
// that the one before left nothing half done.
const char* const kNothing =
    "here: 0 added, 0 changed, 0 deleted; server: 0 added, 0 changed, 0 deleted";

TEST_F(CalendarSyncTest, AddEditDeleteAndCompressTravelBetweenHomes) {
    // Added on A, it reaches B and fires there.
    ASSERT_EQ(Run({"add", Db("A"), "--daily", "09:30", "Stand-up"}).status, 0);
    ASSERT_EQ(Run({"add", Db("A"), "--weekly", "Mon", "08:00", "Bins"}).status, 0);
    ASSERT_EQ(Run({"add", Db("A"), "--date", "2030-03-07", "10:00", "Dentist"}).status, 0);
    // A has to sync first: this puts the three reminders on the server, where the sync of B then
    // finds them.
    Sync("A", "here: 0 added, 0 changed, 0 deleted; server: 3 added, 0 changed, 0 deleted");
    Sync("B", "here: 3 added, 0 changed, 0 deleted; server: 0 added, 0 changed, 0 deleted");
    std::string listB = List("B");
    EXPECT_NE(listB.find("\tStand-up\tEveryday\t9:30 AM\n"), std::string::npos) << listB;
    EXPECT_NE(listB.find("\tBins\tMondays\t8:00 AM\n"), std::string::npos) << listB;
    EXPECT_NE(listB.find("\tDentist\tMar 7th, 2030\t10:00 AM\n"), std::string::npos) << listB;
    // The moment is passed in, so nothing has to wait for 2030. Stand-up is due as well, since its
    // 9:30 has passed by 10:00 that day.
    ToolResult due = Run({"due", Db("B"), "--at", "2030-03-07 10:00"});
    EXPECT_NE(due.out.find("\tDentist\tThu Mar 7, 2030 10:00 AM\n"), std::string::npos) << due.out;
    EXPECT_NE(due.out.find("\tStand-up\t"), std::string::npos) << due.out;

    // Firing is local: it is no change to sync; syncing again changes nothing anywhere.
    Sync("B", kNothing);
    Sync("A", kNothing);
    EXPECT_EQ(List("A").find("\t1\tDentist"), std::string::npos);

    // An edit on B reaches A.
    ASSERT_EQ(Run({"update", Db("B"), "Message = Bins out", "--where", "Message = Bins"}).status,
              0);
    Sync("B", "here: 0 added, 0 changed, 0 deleted; server: 0 added, 1 changed, 0 deleted");
    Sync("A", "here: 0 added, 1 changed, 0 deleted; server: 0 added, 0 changed, 0 deleted");
    // The edited reminder still has number 1 on A, so the change was written in place and not as a
    // delete and a new record.
    EXPECT_NE(List("A").find("1\t2\tBins out\tMondays\t8:00 AM\n"), std::string::npos) << List("A");

    // A delete on A removes it on B.
    ASSERT_EQ(Run({"delete", Db("A"), "0"}).status, 0);
    Sync("A", "here: 0 added, 0 changed, 0 deleted; server: 0 added, 0 changed, 1 deleted");
    Sync("B", "here: 0 added, 0 changed, 1 deleted; server: 0 added, 0 changed, 0 deleted");
    EXPECT_EQ(List("B").find("Stand-up"), std::string::npos) << List("B");

    // Compress on A renumbers its reminders; the next sync changes nothing on the server.
    std::string stored = server_->StoredItems();
    ASSERT_EQ(Run({"compress", Db("A")}).status, 0);
    // With record 0 deleted, compress moves Bins out from 1 to 0 and Dentist from 2 to 1.
    EXPECT_EQ(List("A"),
              "0\t2\tBins out\tMondays\t8:00 AM\n1\t0\tDentist\tMar 7th, 2030\t10:00 AM\n");
    Sync("A", kNothing);
    EXPECT_EQ(server_->StoredItems(), stored);
    // ... and an edit after it is still an edit of the same item.
    ASSERT_EQ(Run({"update", Db("A"), "Message = Dentist (moved)", "--where", "Message = Dentist"})
                  .status,
              0);
    Sync("A", "here: 0 added, 0 changed, 0 deleted; server: 0 added, 1 changed, 0 deleted");
    Sync("B", "here: 0 added, 1 changed, 0 deleted; server: 0 added, 0 changed, 0 deleted");
    // The tab ends the message column, so this finds the old text alone: in the new one a space
    // follows "Dentist".
    EXPECT_EQ(List("B").find("Dentist\t"), std::string::npos);
    EXPECT_NE(List("B").find("Dentist (moved)\tMar 7th, 2030"), std::string::npos) << List("B");

    // An export gives each reminder the UID of its synced item.
    std::string exported = Run({"ical-export", Db("B")}).out;
    std::string server = server_->StoredItems();
    int uids = 0;
    for (size_t at = exported.find("\nUID:"); at != std::string::npos;
         at = exported.find("\nUID:", at + 1), ++uids) {
        // at stands on the line feed before the UID line, so the text starts one further on and
        // ends before the carriage return. It keeps the "UID:" key, and the search adds the line
        // end again so that a longer UID does not match.
        std::string uid = exported.substr(at + 1, exported.find('\r', at) - at - 1);
        EXPECT_NE(server.find(uid + "\r\n"), std::string::npos) << uid;
    }
    // Bins out and the moved Dentist are left. Without this count the loop would also pass on an
    // export that holds no UID at all.
    EXPECT_EQ(uids, 2);

    // The sync's files are private; the configuration holds no password.
    struct stat info;
    for (const std::string& path : {Path("A/Tocsinet.vdirsyncer"), Path("A/Tocsinet.calendar")}) {
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << path;
    }
    for (const std::string& path :
         {Path("A/Tocsinet.vdirsyncer/config"), Path("A/Tocsinet.sync.db")}) {
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
    }
    std::string config = ReadFile(Path("A/Tocsinet.vdirsyncer/config"));
    // The command reaches sh as a single argument. Its single quotes need no escape inside the
    // double-quoted string.
    EXPECT_NE(config.find(
                  "password.fetch = [\"command\", \"sh\", \"-c\", \"printf '%s' 's3cret pass'\"]"),
              std::string::npos)
        << config;
}

TEST_F(CalendarSyncTest, RemindersAlreadyOnBothSidesAreNotDoubled) {
    // The same reminder is made separately in each home before either has synced, so no shared UID
    // links the two.
    for (const char* home : {"A", "B"}) {
        ASSERT_EQ(Run({"add", Db(home), "--weekdays", "07:15", "Train"}).status, 0);
    }
    Sync("A", "here: 0 added, 0 changed, 0 deleted; server: 1 added, 0 changed, 0 deleted");
    // B must pair its own Train with the item on the server by what it says; otherwise it would
    // add one on each side.
    Sync("B", kNothing);
    // A syncs again to show that the pairing on B did not alter the item.
    Sync("A", kNothing);
    EXPECT_EQ(List("B"), "0\t2\tTrain\tWeekdays\t7:15 AM\n");
}

// Both homes change one reminder before syncing: the later change wins. B's change is
// dated by its item's LAST-MODIFIED (the moment B synced it), A's by when Tocsinet.db on A
// was last written, set here an hour before or after.
TEST_F(CalendarSyncTest, WhenBothChangedOneReminderTheLaterChangeWins) {
    ASSERT_EQ(Run({"add", Db("A"), "--daily", "09:30", "Stand-up"}).status, 0);
    // These two syncs give both homes the same reminder tied to one item, the common state from
    // which the changes then part.
    Sync("A", "here: 0 added, 0 changed, 0 deleted; server: 1 added, 0 changed, 0 deleted");
    Sync("B", "here: 1 added, 0 changed, 0 deleted; server: 0 added, 0 changed, 0 deleted");
    struct Round {
        const char* when;  // A's change, for touch -d
        const char* winner;
        const char* syncA;
        const char* syncB;
    } rounds[] = {
        {"-1 hour", "on B",
         "here: 0 added, 1 changed, 0 deleted; server: 0 added, 0 changed, 0 deleted", kNothing},
        {"+1 hour", "on A",
         "here: 0 added, 0 changed, 0 deleted; server: 0 added, 1 changed, 0 deleted",
         "here: 0 added, 1 changed, 0 deleted; server: 0 added, 0 changed, 0 deleted"},
    };
    // A round ends with both homes equal, and the next needs that as its starting point.
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.when);
        // The text names the round and the home, so each update is a real change and the list
        // shows whose text was kept.
        ASSERT_EQ(Run({"update", Db("A"), std::string("Message = ") + round.when + " on A"}).status,
                  0);
        ASSERT_EQ(Run({"update", Db("B"), std::string("Message = ") + round.when + " on B"}).status,
                  0);
        // Must follow the update on A, which writes the file and so would reset its time.
        ASSERT_EQ(RunShell("touch -d 'now " + std::string(round.when) + "' '" + Db("A") + "'"), 0);
        // B goes first so that its change, dated about now, is on the server when A syncs. A file
        // time an hour back loses to it; an hour ahead wins.
        Sync("B", "here: 0 added, 0 changed, 0 deleted; server: 0 added, 1 changed, 0 deleted");
        Sync("A", round.syncA);
        // There is something for B to fetch just when the text from A won; after the other round B
        // already holds the winner.
        Sync("B", round.syncB);
        std::string expected =
            std::string("0\t2\t") + round.when + " " + round.winner + "\tEveryday\t9:30 AM\n";
        EXPECT_EQ(List("A"), expected);
        EXPECT_EQ(List("B"), expected);
    }
}

TEST_F(CalendarSyncTest, AnEventMadeWithKhalArrives) {
    // khal and its vdirsyncer work in a folder of their own, apart from both homes, so the server
    // is the one place where they meet A.
    std::string khal = Path("khal");
    ASSERT_EQ(RunShell("mkdir -p '" + khal + "/cal' '" + khal + "/status'"), 0);
    WriteFile(khal + "/khal.conf",
              "[calendars]\n[[cal]]\npath = " + khal +
                  "/cal\n[locale]\nlocal_timezone = UTC\n"
                  "default_timezone = UTC\ntimeformat = %H:%M\ndateformat = %Y-%m-%d\n"
                  "longdateformat = %Y-%m-%d\ndatetimeformat = %Y-%m-%d %H:%M\n"
                  "longdatetimeformat = %Y-%m-%d %H:%M\n[sqlite]\npath = " +
                  khal + "/khal.db\n");
    // A separate configuration from the one that the sync of a home uses. With collections set to
    // null, vdirsyncer pairs the folder and the calendar URL directly.
    WriteFile(khal + "/vdirsyncer.conf",
              "[general]\nstatus_path = \"" + khal +
                  "/status\"\n[pair cal]\na = \"local\"\nb = \"server\"\n"
                  "collections = null\n[storage local]\ntype = \"filesystem\"\npath = \"" +
                  khal +
                  "/cal\"\n"
                  "fileext = \".ics\"\n[storage server]\ntype = \"caldav\"\nurl = \"" +
                  server_->CalendarUrl() +
                  "\"\nusername = \"alice\"\npassword = \"s3cret pass\"\n");
    // HOME is moved too, so that neither program picks up or changes files of the user who runs
    // the tests.
    std::string env = "HOME='" + khal + "' VDIRSYNCER_CONFIG='" + khal + "/vdirsyncer.conf' ";
    // The steps are chained with && because each needs the one before: vdirsyncer refuses to sync
    // a pair it has not discovered. Input from /dev/null keeps a question from blocking the test.
    ASSERT_EQ(RunShell(env + "khal -c '" + khal +
                       "/khal.conf' new -a cal -r weekly 2030-03-04 18:30 19:30 Choir"
                       " >/dev/null && " +
                       env + "vdirsyncer discover cal >/dev/null </dev/null && " + env +
                       "vdirsyncer sync >/dev/null </dev/null"),
              0);

    Sync("A", "here: 1 added, 0 changed, 0 deleted; server: 0 added, 0 changed, 0 deleted");
    // 4 March 2030 is a Monday, so the weekly event is listed under Mondays, and its start at
    // 18:30 as 6:30 PM. The end at 19:30 does not appear.
    EXPECT_EQ(List("A"), "0\t2\tChoir\tMondays\t6:30 PM\n");
    // Taking in an event made by another program must not count as an edit here, or it would be
    // written back to the server.
    Sync("A", kNothing);
}

TEST_F(CalendarSyncTest, AFailedSyncChangesNothingHereAndSaysWhy) {
    ASSERT_EQ(Run({"add", Db("A"), "--daily", "09:30", "Stand-up"}).status, 0);
    Sync("A", "here: 0 added, 0 changed, 0 deleted; server: 1 added, 0 changed, 0 deleted");
    Sync("B", "here: 1 added, 0 changed, 0 deleted; server: 0 added, 0 changed, 0 deleted");
    ASSERT_EQ(Run({"delete", Db("A"), "0"}).status, 0);
    // Leaves a delete waiting on the server for B, so a failed sync that still applied something
    // would show up as a lost Stand-up.
    Sync("A", "here: 0 added, 0 changed, 0 deleted; server: 0 added, 0 changed, 1 deleted");

    // The command itself succeeds but prints something that is not the password, so it is the
    // server that refuses, with status 401.
    WriteSettings("B", "echo wrong");
    // The whole file is kept, so the checks below catch a change of a single byte and not just a
    // different list.
    std::string before = ReadFile(Db("B"));
    ToolResult refused = Run({"sync", Db("B")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("tocsinet-db: sync failed: vdirsyncer"), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("401"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadFile(Db("B")), before);

    // The right password is put back first, so that the next failure can come from the stopped
    // server alone.
    WriteSettings("B", "printf '%s' 's3cret pass'");
    server_->Stop();
    ToolResult down = Run({"sync", Db("B")});
    EXPECT_EQ(down.status, 1);
    EXPECT_NE(down.err.find("sync failed"), std::string::npos) << down.err;
    EXPECT_EQ(ReadFile(Db("B")), before);

    // Drops the [SYNC] section altogether. The server is still stopped, yet the message has to
    // name the empty setting and not a failed connection.
    WriteFile(Path("B/Tocsinet.ini"), "[GENERAL]\nSleepInterval=5\n");
    ToolResult unset = Run({"sync", Db("B")});
    EXPECT_EQ(unset.status, 1);
    EXPECT_NE(unset.err.find("[SYNC] Url is empty"), std::string::npos) << unset.err;
}

}  // namespace
