// The files of sync: the vdirsyncer configuration (no setting can add keys or lines), the
// side table (round trip, refusal of other files), the vdir reader (links, duplicates).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "reminders/reminder_message.h"
#include "support/temp_dir.h"
#include "sync/sync_ledger.h"
#include "sync/sync_paths.h"
#include "sync/sync_settings.h"
#include "sync/vdir.h"
#include "sync/vdirsyncer_config.h"

namespace {

TEST(VdirsyncerConfig, SettingsStayInsideTheirValues) {
    SYNC_PATHS paths = GetSyncPaths("/home/u/Tocsinet.db");
    EXPECT_EQ(paths.Vdir, "/home/u/Tocsinet.calendar");
    EXPECT_EQ(paths.Ledger, "/home/u/Tocsinet.sync.db");
    EXPECT_EQ(paths.Settings, "/home/u/Tocsinet.ini");
    EXPECT_EQ(paths.Status, "/home/u/Tocsinet.vdirsyncer/status");
    SYNC_SETTINGS settings;
    settings.Url = "https://dav.example/cal/\"\n[storage evil]";
    settings.Username = "a\\\"b";
    settings.PasswordCommand = "pass show \"dav\"\r\nx = 1";
    std::string text = VdirsyncerConfigText(paths, settings);
    EXPECT_NE(text.find("url = \"https://dav.example/cal/\\\"\\u000a[storage evil]\"\n"),
              std::string::npos)
        << text;
    // The four characters a\"b are written as a\\\"b: the backslash is doubled and the quote gets
    // one of its own.
    EXPECT_NE(text.find("username = \"a\\\\\\\"b\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("password.fetch = [\"command\", \"sh\", \"-c\", \"pass show "
                        "\\\"dav\\\"\\u000d\\u000ax = 1\"]\n"),
              std::string::npos)
        << text;
    // The words may still occur within a value, but not at the start of a line, where they would
    // open a section or set a key.
    EXPECT_EQ(text.find("\n[storage evil]"), std::string::npos);
    EXPECT_EQ(text.find("\nx = 1"), std::string::npos);
    EXPECT_EQ(text.find("password ="), std::string::npos);
}

TEST(SyncSettings, KeysOfTheSyncSectionAndThePeriodsBounds) {
    TempDir dir;
    std::string ini = dir.File("Tocsinet.ini");
    // A Url under another section is not picked up, so the result equals that of a file with no
    // sync settings.
    std::ofstream(ini) << "[GENERAL]\nUrl=wrong section\n";
    SYNC_SETTINGS none = ReadSyncSettings(ini);
    EXPECT_EQ(none.Url, "");
    EXPECT_EQ(none.SyncMinutes, SYNC_MINUTES_DEFAULT);
    // Zero, negative and unreadable periods give 15, while a period that is too long is cut to the
    // upper bound: 999999 becomes 10080, which is seven days.
    for (const auto& [text, minutes] : std::vector<std::pair<const char*, int>>{
             {"5", 5}, {"0", 15}, {"-3", 15}, {"x", 15}, {"10080", 10080}, {"999999", 10080}}) {
        std::ofstream(ini)
            << "[SYNC]\nUrl=https://h/c/\nUsername=u\nPasswordCommand=pass dav\nSyncMinutes="
            << text << "\n";
        SYNC_SETTINGS settings = ReadSyncSettings(ini);
        EXPECT_EQ(settings.Url, "https://h/c/");
        EXPECT_EQ(settings.Username, "u");
        EXPECT_EQ(settings.PasswordCommand, "pass dav");
        EXPECT_EQ(settings.SyncMinutes, minutes) << text;
    }
}

TEST(SyncLedger, SavesAndLoadsEveryFieldAndRefusesOtherFiles) {
    TempDir dir;
    std::string path = dir.File("Tocsinet.sync.db");
    std::vector<LEDGER_ENTRY> loaded;
    // A missing ledger is a success with no entries, as before a first sync; a file of another
    // kind returns false instead.
    EXPECT_TRUE(LoadLedger(path, &loaded));  // none yet: empty
    EXPECT_TRUE(loaded.empty());

    std::vector<LEDGER_ENTRY> entries(2);
    // A long UID has to come back whole, not cut to a shorter field.
    entries[0].Uid = std::string(255, 'u');
    entries[0].Record = 7;
    entries[0].FileId = "2049:123456789012";
    entries[0].ItemHash = "0123456789abcdef";
    entries[0].Reminder.Frequency = FREQ_WEEKLY;
    entries[0].Reminder.RepeatDay = 3;
    SetReminderMessage(&entries[0].Reminder, "Bins");
    entries[1].Uid = "b";
    ASSERT_TRUE(SaveLedger(path, entries));
    ASSERT_TRUE(LoadLedger(path, &loaded));
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].Uid, entries[0].Uid);
    EXPECT_EQ(loaded[0].Record, 7);
    EXPECT_EQ(loaded[0].FileId, entries[0].FileId);
    EXPECT_EQ(loaded[0].ItemHash, entries[0].ItemHash);
    // Compares the records byte for byte, so what follows the message text has to survive as well.
    EXPECT_EQ(std::memcmp(&loaded[0].Reminder, &entries[0].Reminder, sizeof(REMINDER_DATA)), 0);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // One entry saved over two leaves one: a save does not merge with what the file held.
    ASSERT_TRUE(SaveLedger(path, {entries[1]}));  // replaced whole
    ASSERT_TRUE(LoadLedger(path, &loaded));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].Uid, "b");

    std::ofstream(dir.File("other")) << "not a store";
    EXPECT_FALSE(LoadLedger(dir.File("other"), &loaded));
    // The link leads to a valid ledger, so the refusal is due to the link itself and not to the
    // content.
    ASSERT_EQ(symlink(path.c_str(), dir.File("link").c_str()), 0);
    EXPECT_FALSE(LoadLedger(dir.File("link"), &loaded));
}

TEST(Vdir, ReadsItemFilesOnlyOnceEachUid) {
    TempDir dir;
    auto item = [](const char* uid) {
        return std::string("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:") + uid +
               "\r\nSUMMARY:x\r\nDTSTART:20300101T100000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    };
    ASSERT_TRUE(WriteVdirItem(dir.Path(), "a.ics", item("a")));
    ASSERT_TRUE(WriteVdirItem(dir.Path(), "b.ics", item("a")));  // the same UID again
    ASSERT_TRUE(WriteVdirItem(dir.Path(), "c.txt", item("c")));  // not an item file
    // WriteVdirItem accepts text that is no calendar; it is ReadVdir that reports it.
    ASSERT_TRUE(WriteVdirItem(dir.Path(), "d.ics", "junk"));
    std::ofstream(dir.File("outside")) << item("e");
    ASSERT_EQ(symlink(dir.File("outside").c_str(), dir.File("e.ics").c_str()),
              0);  // a planted link
    std::vector<VDIR_ITEM> items;
    std::vector<std::string> problems;
    ASSERT_TRUE(ReadVdir(dir.Path(), &items, &problems));
    // Of six names in the folder one yields an item. b.ics and d.ics each add a problem, while
    // c.txt, the link and its target are passed over without one.
    ASSERT_EQ(items.size(), 1u);
    // The first name has to win over b.ics, so the result must not depend on the order in which
    // the system lists the folder.
    EXPECT_EQ(items[0].FileName, "a.ics");
    EXPECT_EQ(items[0].Hash, ItemTextHash(item("a")));
    EXPECT_TRUE(items[0].Item.mapped);
    EXPECT_EQ(problems,
              (std::vector<std::string>{"b.ics repeats a UID", "d.ics holds no calendar item"}));
    // The slash and the space become underscores, and one more is put before the leading dot, so
    // the name neither leaves the folder nor is hidden. An empty UID is left with that underscore
    // alone.
    EXPECT_EQ(VdirFileName("../x y@h"), "_.._x_y@h.ics");
    EXPECT_EQ(VdirFileName(""), "_.ics");
}

// Empty once no regular .ics file is left, however it reads; a link or another name is no
// item file.
TEST(Vdir, IsEmptyWithoutRegularItemFiles) {
    TempDir dir;
    ASSERT_TRUE(WriteVdirItem(dir.Path(), "d.ics", "junk"));
    ASSERT_TRUE(WriteVdirItem(dir.Path(), "c.txt", "x"));
    std::ofstream(dir.File("outside")) << "x";
    ASSERT_EQ(symlink(dir.File("outside").c_str(), dir.File("e.ics").c_str()), 0);
    EXPECT_FALSE(VdirIsEmpty(dir.Path()));  // d.ics holds no item, yet it is an item file
    ASSERT_TRUE(RemoveVdirItem(dir.Path(), "d.ics"));
    // c.txt, the link and its target are still there, but none of them is a regular .ics file.
    EXPECT_TRUE(VdirIsEmpty(dir.Path()));
    EXPECT_FALSE(VdirIsEmpty(dir.File("missing")));  // cannot be read: not known to be empty
}

}  // namespace
