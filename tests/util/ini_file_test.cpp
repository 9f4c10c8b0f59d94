/*
 * Checks reading and editing of a settings file by writing exact bytes, calling INI_FILE on them,
 * and comparing the value or the whole file afterwards. Every test has its own temporary
 * directory, so besides the content it can check that a write leaves no extra file behind. Reads
 * fall back to the caller's default when a key is not found. Writes return 0 or 1 and must change
 * one entry while keeping the other lines, the permissions and the owner. The last tests add
 * failing writes, planted links, several processes at once and randomly built files.
 */
#include "util/ini_file.h"

#include "util/colors.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>

namespace {

// A fresh directory holding the settings file "Tocsinet.ini".
class IniFileTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so no test works with paths built
    // from an empty directory name.
    void SetUp() override { ASSERT_FALSE(dir_.empty()); }

    void Put(const std::string& content) const { PutAt(path_, content); }
    // Binary mode keeps carriage returns and NUL bytes as given. The stream is a temporary, closed
    // at the end of the statement, so the content is in the file when this returns.
    static void PutAt(const std::string& path, const std::string& content) {
        std::ofstream(path, std::ios::binary) << content;
    }
    // Returns the raw bytes of the file; a file that cannot be opened gives an empty string, the
    // same as an empty file.
    std::string Get() const {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Lists every name except the two directory links, hidden files included, so a leftover of any
    // name shows up. The set makes the order of readdir irrelevant.
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        DIR* d = opendir(dir_.c_str());
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..") names.insert(name);
        }
        closedir(d);
        return names;
    }
    // The fallback "default" tells a key that was not found from one with an empty value, which
    // gives "". Values come back cut to 127 characters.
    std::string Read(const char* section, const char* key) {
        char out[128];
        INI_FILE(path_.c_str()).ReadString(section, key, "default", out, sizeof out);
        return out;
    }

    // Members are initialised in the order they are declared, and the two paths are taken from
    // temp_, so it has to stay first.
    TempDir temp_;
    std::string dir_ = temp_.Path();
    std::string path_ = temp_.File("Tocsinet.ini");
};

TEST_F(IniFileTest, ReadStringMatchesSectionsAndKeysExactly) {
    struct Case {
        const char* content;
        const char* section;
        const char* key;
        const char* expected;
    };
    // Names must match to the letter, with no space before the key or around it. The value starts
    // after the first equals sign, so "a=b" survives, and loses its trailing spaces but not a
    // carriage return. The first matching entry wins, and the search goes on into a later section
    // of the same name.
    const Case cases[] = {
        {"[GENERAL]\nSoundFile=/a.wav\n", "GENERAL", "SoundFile", "/a.wav"},
        {"[GENERAL]\nsoundfile=/a.wav\n", "GENERAL", "SoundFile", "default"},
        {"[general]\nSoundFile=/a.wav\n", "GENERAL", "SoundFile", "default"},
        {"[GENERAL]\nSoundFile = /a.wav\n", "GENERAL", "SoundFile", "default"},
        {"[GENERAL]\n SoundFile=/a.wav\n", "GENERAL", "SoundFile", "default"},
        {"[GENERAL] trailing text\nSoundFile=/a.wav\n", "GENERAL", "SoundFile", "/a.wav"},
        {"[GENERALX]\nSoundFile=/a.wav\n", "GENERAL", "SoundFile", "default"},
        {" [GENERAL]\nSoundFile=/a.wav\n", "GENERAL", "SoundFile", "default"},
        {"SoundFile=/before\n[GENERAL]\n", "GENERAL", "SoundFile", "default"},
        {"[GENERAL]\n[OTHER]\nSoundFile=/other\n", "GENERAL", "SoundFile", "default"},
        {"[GENERAL]\nSoundFile=/first\nSoundFile=/second\n", "GENERAL", "SoundFile", "/first"},
        {"[GENERAL]\n[OTHER]\nX=1\n[GENERAL]\nSoundFile=/again\n", "GENERAL", "SoundFile",
         "/again"},
        {"[GENERAL]\n;SoundFile=/comment\nSoundFile=/real\n", "GENERAL", "SoundFile", "/real"},
        {"[GENERAL]\n;SoundFile=/comment\n", "GENERAL", "SoundFile", "default"},
        {"[GENERAL]\nSoundFile=/a.wav   \n", "GENERAL", "SoundFile", "/a.wav"},
        {"[GENERAL]\nSoundFile=/a.wav\r\n", "GENERAL", "SoundFile", "/a.wav\r"},
        {"[GENERAL]\nSoundFile=  \t/a.wav\n", "GENERAL", "SoundFile", "  \t/a.wav"},
        {"[GENERAL]\nSoundFile=a=b\n", "GENERAL", "SoundFile", "a=b"},
        {"[GENERAL]\nSoundFile=\n", "GENERAL", "SoundFile", ""},
        {"[GENERAL]\nSoundFile=/no/line/feed", "GENERAL", "SoundFile", "/no/line/feed"},
        {"", "GENERAL", "SoundFile", "default"},
    };
    for (const Case& c : cases) {
        Put(c.content);
        EXPECT_EQ(Read(c.section, c.key), c.expected) << c.content;
    }
}

TEST_F(IniFileTest, LinesOfAnyLengthAreReadWhole) {
    // A long line is one line: text after its first 127 characters is no entry of its own.
    std::string filler(127, 'x');
    Put("[GENERAL]\n" + filler + "SoundFile=/tail\n");
    EXPECT_EQ(Read("GENERAL", "SoundFile"), "default");

    // A sound-file path of 200 characters and one of 100,000 are written and read back whole.
    for (size_t length : {200u, 100000u}) {
        std::string path = "/" + std::string(length - 1, 'v');
        // Another section follows, so the long entry has to be inserted in the middle of the file
        // and the lines after it moved on intact.
        Put("[GENERAL]\nSleepInterval=9\n[OTHER]\nX=1\n");
        ASSERT_EQ(INI_FILE(path_.c_str()).WriteString("GENERAL", "SoundFile", path.c_str()), 0);
        EXPECT_EQ(Get(), "[GENERAL]\nSleepInterval=9\nSoundFile=" + path + "\n[OTHER]\nX=1\n");
        // This overload returns the value as a string and has no buffer that could cut it.
        EXPECT_EQ(INI_FILE(path_.c_str()).ReadString("GENERAL", "SoundFile", ""), path);
        EXPECT_EQ(INI_FILE(path_.c_str()).ReadInt("GENERAL", "SleepInterval", 5), 9);
    }
}

TEST_F(IniFileTest, MissingFileGivesDefaults) {
    // A missing file is no error for a reader: each call simply gives back its own default.
    INI_FILE ini(path_.c_str());
    char out[16];
    ini.ReadString("GENERAL", "SoundFile", "none", out, sizeof out);
    EXPECT_STREQ(out, "none");
    EXPECT_EQ(ini.ReadInt("GENERAL", "SleepInterval", 5), 5);
    rgb_color c = ini.ReadColor("GENERAL", "BackgroundColor", yellow);
    EXPECT_EQ(c, yellow);
}

TEST_F(IniFileTest, ReadStringCutsToTheCallersBuffer) {
    Put("[GENERAL]\nSoundFile=/a/long/path.wav\n");
    // Eight bytes hold the seven characters of "/a/long" and the terminator.
    char out[8];
    INI_FILE(path_.c_str()).ReadString("GENERAL", "SoundFile", "", out, sizeof out);
    EXPECT_STREQ(out, "/a/long");
}

TEST_F(IniFileTest, ReadIntConvertsLikeStrtol) {
    struct Case {
        const char* value;
        int expected;
    };
    // A value that is present but holds no number gives 0, not the default. Reading is decimal, so
    // "0x10" stops at the x, and values out of range end at the nearest int limit. The 19-digit
    // value is cut to 123456789012345, which is still above INT_MAX.
    const Case cases[] = {
        {"30", 30},
        {"  42x", 42},
        {"-7", -7},
        {"", 0},
        {"abc", 0},
        {"0x10", 0},
        {"2147483647", INT_MAX},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"1234567890123456789", INT_MAX},  // only 15 characters are read
    };
    for (const Case& c : cases) {
        Put(std::string("[GENERAL]\nSleepInterval=") + c.value + "\n");
        EXPECT_EQ(INI_FILE(path_.c_str()).ReadInt("GENERAL", "SleepInterval", 5), c.expected)
            << c.value;
    }
    // Without the key the default 5 is returned, whereas an empty value gave 0.
    Put("[GENERAL]\n");
    EXPECT_EQ(INI_FILE(path_.c_str()).ReadInt("GENERAL", "SleepInterval", 5), 5);
}

TEST_F(IniFileTest, ReadColorTakesLow8BitsAndFillsMissingComponentsFromTheDefault) {
    struct Case {
        const char* value;
        rgb_color expected;
    };
    const rgb_color fallback = {1, 2, 3, 0};
    // Each component keeps its low 8 bits: 300 - 256 = 44, and -1 gives 255. The 15-character
    // limit covers the whole value, so "1 2 " leaves 11 characters for the third number,
    // 34567890123, whose low 8 bits are 203. The alpha comes out as 255 although the fallback has
    // 0.
    const Case cases[] = {
        {"0 128 255", {0, 128, 255, 255}},
        {"300 -1 7", {44, 255, 7, 255}},
        {"10  20\t30", {10, 20, 30, 255}},
        {"10 20", {10, 20, 3, 255}},
        {"", {1, 2, 3, 255}},
        {"red", {1, 2, 3, 255}},
        {"9999999999 5 6", {9999999999L & 0xFF, 5, 6, 255}},
        {"1 2 345678901234567", {1, 2, 34567890123L & 0xFF, 255}},  // 15 characters are read
    };
    for (const Case& c : cases) {
        Put(std::string("[GENERAL]\nBackgroundColor=") + c.value + "\n");
        EXPECT_EQ(INI_FILE(path_.c_str()).ReadColor("GENERAL", "BackgroundColor", fallback),
                  c.expected)
            << c.value;
    }
    // With no entry at all the colour comes from the fallback, but it is still made opaque.
    Put("");
    EXPECT_EQ(INI_FILE(path_.c_str()).ReadColor("GENERAL", "BackgroundColor", fallback),
              (rgb_color{1, 2, 3, 255}));
}

TEST_F(IniFileTest, WriteStringEditsTheFileInPlace) {
    struct Case {
        const char* before;
        const char* after;
    };
    // Each row gives the whole file before and after the same write. The matching line is
    // rewritten from the key to its end, so a note after the value goes, and so does a carriage
    // return: the new line ends in a plain line feed even among lines that have one.
    const Case cases[] = {
        // The first entry of the key is replaced, with whatever followed its value.
        {"[GENERAL]\nSoundFile=/old   ; note\nSleepInterval=5\n",
         "[GENERAL]\nSoundFile=/new.wav\nSleepInterval=5\n"},
        {"[GENERAL]\nSoundFile=/a\nSoundFile=/b\n",
         "[GENERAL]\nSoundFile=/new.wav\nSoundFile=/b\n"},
        // A missing key goes before the next section header, after blank and comment lines.
        {"[GENERAL]\nSleepInterval=5\n\n;end\n[OTHER]\nSoundFile=/other\n",
         "[GENERAL]\nSleepInterval=5\n\n;end\nSoundFile=/new.wav\n[OTHER]\nSoundFile=/other\n"},
        // ... or at the end of a last section.
        {"[OTHER]\nX=1\n[GENERAL]\nSleepInterval=5\n",
         "[OTHER]\nX=1\n[GENERAL]\nSleepInterval=5\nSoundFile=/new.wav\n"},
        // A missing section is appended with its entry.
        {"[OTHER]\nSoundFile=/other\n",
         "[OTHER]\nSoundFile=/other\n[GENERAL]\nSoundFile=/new.wav\n"},
        {"", "[GENERAL]\nSoundFile=/new.wav\n"},
        // Comments, look-alike keys and unrelated lines stay as they are.
        {"; top\n[GENERAL]\n;SoundFile=x\nSoundFile =y\njunk\n",
         "; top\n[GENERAL]\n;SoundFile=x\nSoundFile =y\njunk\nSoundFile=/new.wav\n"},
        // An unended last line is ended before anything is appended to it.
        {"[OTHER]\nX=1", "[OTHER]\nX=1\n[GENERAL]\nSoundFile=/new.wav\n"},
        {"[GENERAL]\nSleepInterval=5", "[GENERAL]\nSleepInterval=5\nSoundFile=/new.wav\n"},
        {"[GENERAL]\nSoundFile=/old", "[GENERAL]\nSoundFile=/new.wav\n"},
        // Carriage returns and bytes of every kind are copied unchanged.
        {"[X]\r\nA=\x01\x02\xff\r\n[GENERAL]\r\nSoundFile=/old\r\n",
         "[X]\r\nA=\x01\x02\xff\r\n[GENERAL]\r\nSoundFile=/new.wav\n"},
    };
    for (const Case& c : cases) {
        Put(c.before);
        EXPECT_EQ(INI_FILE(path_.c_str()).WriteString("GENERAL", "SoundFile", "/new.wav"), 0)
            << c.before;
        EXPECT_EQ(Get(), c.after) << c.before;
    }
}

TEST_F(IniFileTest, WriteStringKeepsNulBytesAndLongLines) {
    // The length is given because the text holds a NUL, at which a plain literal would end; it is
    // 8 bytes for the header line and 5 for the entry.
    std::string content("[OTHER]\nA=\0b\n", 13);
    content += std::string(300, 'z') + "\n[GENERAL]\nSoundFile=/old\n";
    Put(content);
    ASSERT_EQ(INI_FILE(path_.c_str()).WriteString("GENERAL", "SoundFile", "/n"), 0);
    // The last 5 bytes are "/old" and its line feed; everything before them must come back byte
    // for byte.
    EXPECT_EQ(Get(), content.substr(0, content.size() - 5) + "/n\n");
}

TEST_F(IniFileTest, WrittenValuesReadBack) {
    Put("[GENERAL]\n");
    // One object serves all the writes and reads below, so each read must see what the same object
    // has just written.
    INI_FILE ini(path_.c_str());
    EXPECT_EQ(ini.WriteInt("GENERAL", "SleepInterval", -12), 0);
    // The alpha 7 is not stored: three numbers go into the file, and reading them back gives 255.
    EXPECT_EQ(ini.WriteColor("GENERAL", "BackgroundColor", rgb_color{0, 128, 255, 7}), 0);
    // The trailing spaces are written to the file but dropped on reading, so this value does not
    // come back quite as it was given.
    EXPECT_EQ(ini.WriteString("GENERAL", "SoundFile", "/with trailing  "), 0);
    EXPECT_EQ(Get(),
              "[GENERAL]\nSleepInterval=-12\nBackgroundColor=0 128 255\n"
              "SoundFile=/with trailing  \n");
    EXPECT_EQ(ini.ReadInt("GENERAL", "SleepInterval", 5), -12);
    EXPECT_EQ(ini.ReadColor("GENERAL", "BackgroundColor", yellow), (rgb_color{0, 128, 255, 255}));
    EXPECT_EQ(Read("GENERAL", "SoundFile"), "/with trailing");
}

TEST_F(IniFileTest, WriteNeverCreatesTheFileAndLeavesNothingBehind) {
    // Writing to a file that does not exist fails with 1 and must not leave a new file in the
    // directory.
    EXPECT_EQ(INI_FILE(path_.c_str()).WriteString("GENERAL", "SoundFile", "/x"), 1);
    EXPECT_TRUE(Entries().empty());

    Put("[GENERAL]\n");
    ASSERT_EQ(INI_FILE(path_.c_str()).WriteString("GENERAL", "SoundFile", "/x"), 0);
    EXPECT_EQ(Entries(), std::set<std::string>{"Tocsinet.ini"});
}

TEST_F(IniFileTest, WriteGoesThroughTheSettingsDirectoryNotTheCurrentOne) {
    Put("[GENERAL]\n");
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The other working directory is a new, empty one, so anything written there by mistake is
    // easy to find.
    std::string elsewhere = dir_ + "/cwd";
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    ASSERT_EQ(chdir(elsewhere.c_str()), 0);
    int result = INI_FILE(path_.c_str()).WriteString("GENERAL", "SoundFile", "/x");
    // The old working directory is restored before the results are checked, so a failed check does
    // not affect later tests.
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Get(), "[GENERAL]\nSoundFile=/x\n");
    // Removing a directory works only when it is empty, so this call is itself the check.
    EXPECT_EQ(rmdir(elsewhere.c_str()), 0) << "something was left in the current directory";
}

TEST_F(IniFileTest, WriteKeepsThePermissions) {
    Put("[GENERAL]\n");
    // A mode unlike the usual defaults, so that rights taken from a newly created file instead of
    // the old one would be noticed.
    ASSERT_EQ(chmod(path_.c_str(), 0640), 0);
    ASSERT_EQ(INI_FILE(path_.c_str()).WriteString("GENERAL", "SoundFile", "/x"), 0);
    struct stat status;
    ASSERT_EQ(stat(path_.c_str(), &status), 0);
    // The mask drops the file type bits, which st_mode holds beside the permissions.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(IniFileTest, FailedWriteLeavesTheFileAsItWas) {
    // A line feed in the text cannot be stored as one value.
    Put("[GENERAL]\nSoundFile=/old\n");
    // Written as it is, the text after the line feed would become a section header of its own.
    EXPECT_EQ(INI_FILE(path_.c_str()).WriteString("GENERAL", "SoundFile", "/a\n[X]"), 1);
    EXPECT_EQ(Get(), "[GENERAL]\nSoundFile=/old\n");

    // A settings "file" that cannot be read through: the read error stops the write.
    std::string blocked = dir_ + "/blocked.ini";
    // A directory can be opened for reading, but reading from it fails. This holds for root too,
    // who is not stopped by permission bits.
    ASSERT_EQ(mkdir(blocked.c_str(), 0700), 0);
    EXPECT_EQ(INI_FILE(blocked.c_str()).WriteString("GENERAL", "SoundFile", "/x"), 1);
    struct stat status;
    ASSERT_EQ(stat(blocked.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(Entries(), (std::set<std::string>{"Tocsinet.ini", "blocked.ini"}));
}

TEST_F(IniFileTest, UnwritableDirectoryFailsAndLeavesTheFileAsItWas) {
    Put("[GENERAL]\nSoundFile=/old\n");
    // The write runs in a child without root's rights, in a directory it may only read.
    const uid_t nobody = 65534;
    // Root hands both over to the other user, so that the child owns the file and can still read
    // it after giving up root's rights.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(dir_.c_str(), nobody, nobody), 0);
        ASSERT_EQ(chown(path_.c_str(), nobody, nobody), 0);
    }
    // Mode 0500 lets the child list and enter the directory but not create files in it. The
    // settings file itself stays writable, so the failure comes from the directory.
    ASSERT_EQ(chmod(dir_.c_str(), 0500), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because changing it needs the rights that setuid gives up. Exit
        // code 99 keeps a failure here apart from the 1 of a failed write.
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(99);
        // _exit ends the child without running destructors, so the child does not clean up the
        // temporary directory its parent still uses.
        _exit(INI_FILE(path_.c_str()).WriteString("GENERAL", "SoundFile", "/x"));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Write access is given back before the exit status is judged, so the directory can be emptied
    // even when a check fails.
    ASSERT_EQ(chmod(dir_.c_str(), 0700), 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(Get(), "[GENERAL]\nSoundFile=/old\n");
    EXPECT_EQ(Entries(), std::set<std::string>{"Tocsinet.ini"});
}

TEST_F(IniFileTest, LongPathsAndSectionsAreUsedWhole) {
    // A path longer than 127 characters names its own file, not the one its first 127
    // characters name.
    std::string longPath = dir_ + "/" + std::string(200 - dir_.size(), 'p');
    std::string cutPath = longPath.substr(0, 127);
    PutAt(cutPath, "[GENERAL]\nSleepInterval=30\n");
    PutAt(longPath, "[GENERAL]\nSleepInterval=40\n");
    INI_FILE ini(longPath.c_str());
    // The two files hold 40 and 30, so the number shows which one was opened.
    EXPECT_EQ(ini.ReadInt("GENERAL", "SleepInterval", 5), 40);
    EXPECT_EQ(ini.WriteInt("GENERAL", "SleepInterval", 7), 0);
    EXPECT_EQ(ini.ReadInt("GENERAL", "SleepInterval", 5), 7);
    // After the write the file with the cut name must be unchanged, which shows that writing used
    // the full path as well.
    std::ifstream cut(cutPath);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(cut), {}),
              "[GENERAL]\nSleepInterval=30\n");

    // A long section name matches only its own header, never one it begins with.
    std::string section(200, 's');
    // One header is a letter short of the name asked for and the other a letter longer; both must
    // be passed over, which leaves the default 5.
    Put("[" + section.substr(0, 199) + "]\nSleepInterval=30\n[" + section +
        "X]\nSleepInterval=31\n");
    EXPECT_EQ(INI_FILE(path_.c_str()).ReadInt(section.c_str(), "SleepInterval", 5), 5);
    Put("[" + section + "]\nSleepInterval=30\n");
    EXPECT_EQ(INI_FILE(path_.c_str()).ReadInt(section.c_str(), "SleepInterval", 5), 30);
}

TEST_F(IniFileTest, WriteKeepsTheOwner) {
    // Run by root on a user's settings file, the file stays the user's.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give the file to another user";
    Put("[GENERAL]\n");
    const uid_t nobody = 65534;
    ASSERT_EQ(chown(path_.c_str(), nobody, nobody), 0);
    ASSERT_EQ(chmod(path_.c_str(), 0604), 0);
    // A new file made by root would belong to root, so a write that replaces the file has to carry
    // over user, group and mode.
    ASSERT_EQ(INI_FILE(path_.c_str()).WriteString("GENERAL", "SoundFile", "/x"), 0);
    struct stat status;
    ASSERT_EQ(stat(path_.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, nobody);
    EXPECT_EQ(status.st_gid, nobody);
    EXPECT_EQ(status.st_mode & 07777, 0604u);
    EXPECT_EQ(Get(), "[GENERAL]\nSoundFile=/x\n");
}

TEST_F(IniFileTest, WriteRemovesOnlyItsOwnLeftoversAndFollowsNoPlantedLink) {
    // Files and links that look like temporaries; after a write only the leftovers of
    // this settings file's own interrupted writes are gone, and no link target changed.
    std::string victim = dir_ + "/victim";
    PutAt(victim, "precious");
    ASSERT_EQ(chmod(victim.c_str(), 0640), 0);
    struct Case {
        const char* name;
        bool link;
        bool removed;
    };
    // Just the first row meets every condition: the settings file's own name, ".tmp.", exactly six
    // letters or digits, and a regular file. The second has a fitting name but is a link; the
    // others fail by name.
    const Case cases[] = {
        {"Tocsinet.ini.tmp.Ab3xZ9", false, true},    // an interrupted write of ours
        {"Tocsinet.ini.tmp.QQQQQQ", true, false},    // a planted link: not ours
        {"ini_file.tmp", true, false},               // the old shared name, planted
        {"ini_file.tmp.abcdef", false, false},       // shared by every settings file
        {"Tocsinet.ini.tmp.abcdefg", false, false},  // not the pattern
        {"Tocsinet.ini.tmp.abc-ef", false, false},
        {"Other.ini.tmp.abcdef", false, false},  // another settings file's
        {"Tocsinet.ini2.tmp.abcdef", false, false},
        {"Tocsinet.ini.new", true, false},
    };
    for (const Case& c : cases) {
        std::string path = dir_ + "/" + c.name;
        if (c.link) {
            // Every link points at the victim file, so a write or a change of mode that followed
            // one would show in its content or its 0640 mode, both checked at the end.
            ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
        } else {
            PutAt(path, "left over");
        }
    }
    Put("[GENERAL]\n");
    ASSERT_EQ(INI_FILE(path_.c_str()).WriteString("GENERAL", "SoundFile", "/x"), 0);
    EXPECT_EQ(Get(), "[GENERAL]\nSoundFile=/x\n");
    // The settings file and the victim must be there in any case; the loop adds each planted entry
    // that the write has to leave alone.
    std::set<std::string> expected = {"Tocsinet.ini", "victim"};
    for (const Case& c : cases) {
        if (!c.removed) expected.insert(c.name);
    }
    EXPECT_EQ(Entries(), expected);
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
    struct stat status;
    ASSERT_EQ(lstat(victim.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(IniFileTest, WritersAtOnceAllLand) {
    // Processes writing their own keys at once: each write reads the file as the last
    // one left it, so no write is lost.
    Put("[GENERAL]\n");
    constexpr int kWriters = 4;
    constexpr int kWrites = 40;
    pid_t children[kWriters];
    for (int w = 0; w < kWriters; ++w) {
        // Each child writes its own key, counting from 1 to 40. If two of them worked from the
        // same old content, the later one would put back an outdated value of the other's key.
        children[w] = fork();
        ASSERT_GE(children[w], 0);
        if (children[w] == 0) {
            std::string key = "Key" + std::to_string(w);
            int failures = 0;
            for (int i = 1; i <= kWrites; ++i)
                failures += INI_FILE(path_.c_str()).WriteInt("GENERAL", key.c_str(), i);
            // The exit status carries the number of failed writes, at most 40, which fits the 8
            // bits a parent can read. Leaving here also keeps the child from running the rest of
            // the test.
            _exit(failures);
        }
    }
    // All children are waited for before the file is read, so the values found are final.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    INI_FILE ini(path_.c_str());
    for (int w = 0; w < kWriters; ++w)
        EXPECT_EQ(ini.ReadInt("GENERAL", ("Key" + std::to_string(w)).c_str(), 0), kWrites) << w;
    // Whatever the writers used to take turns or to prepare the new content must be gone as well.
    EXPECT_EQ(Entries(), std::set<std::string>{"Tocsinet.ini"});
}

TEST_F(IniFileTest, AnyFileReadsBackWhatWasWritten) {
    // Random files built from the lines that matter; after every successful write the
    // value reads back and no other line has changed its meaning.
    const char* lines[] = {"[GENERAL]\n", "[OTHER]\n",       "SoundFile=/a\n", ";SoundFile=/c\n",
                           "\n",          "SoundFile =/d\n", "junk\n",         "X=1\n",
                           "[GENERAL]",   "SoundFile=/e",    "\r\n",           "[GENERAL] x\n"};
    // The seed is fixed and the remainder is taken directly from the generator, whose sequence the
    // C++ standard lays down, so every run tests the same 400 files and a failure can be repeated.
    std::mt19937 random(20240229);
    for (int round = 0; round < 400; ++round) {
        std::string content;
        // From 0 to 7 pieces; none gives an empty file.
        int count = static_cast<int>(random() % 8);
        // Pieces without a line feed run into the next one: "[GENERAL]" followed by "SoundFile=/a"
        // is one header line with trailing text, not a header and an entry.
        for (int i = 0; i < count; ++i) content += lines[random() % std::size(lines)];
        Put(content);
        // Taken before the write, since the same key in the other section must read the same
        // afterwards, be it a value or "default".
        std::string before = Read("OTHER", "SoundFile");
        // The value differs in each round, so one left over from an earlier round cannot pass for
        // the new one.
        std::string value = "/v" + std::to_string(round);
        ASSERT_EQ(INI_FILE(path_.c_str()).WriteString("GENERAL", "SoundFile", value.c_str()), 0)
            << content;
        EXPECT_EQ(Read("GENERAL", "SoundFile"), value) << content;
        EXPECT_EQ(Read("OTHER", "SoundFile"), before) << content;
        // The most a write may add besides the value is 22 bytes: 1 to end an unended last line,
        // 10 for "[GENERAL]" and its line feed, 10 for "SoundFile=" and 1 for the final line feed.
        EXPECT_LE(Get().size(), content.size() + value.size() + 22) << content;
    }
}

}  // namespace
