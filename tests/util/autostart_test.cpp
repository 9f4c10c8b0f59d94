/*
 * Checks where the login start entry lives, what its Exec line says, and how switching it on and
 * off changes the disk. The path and text depend on HOME, XDG_CONFIG_HOME and TOCSINET_HOME, so
 * the tests set these through ScopedEnv. Those that expect a change on disk point XDG_CONFIG_HOME
 * into a temporary directory, which keeps the user's real entry out of reach.
 */
#include "util/autostart.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/file_text.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

// Returns the Exec line without its newlines. Searching for the newline as well finds the key only
// at the start of a line.
std::string ExecLine(const char* executable) {
    std::string text = AutostartEntryText(executable);
    size_t at = text.find("\nExec=");
    return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

}  // namespace

TEST(AutostartTest, TheEntryLivesInTheUsersConfigFolder) {
    ScopedEnv home("HOME", "/home/jo");
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/srv/conf/");
        EXPECT_EQ(AutostartEntryPath(), "/srv/conf/autostart/example.quillfen.Tocsinet.desktop");
    }
    // An empty or relative XDG_CONFIG_HOME counts as unset, and the path falls back to .config
    // under HOME.
    for (const char* unusable : {"", "relative"}) {
        ScopedEnv config("XDG_CONFIG_HOME", unusable);
        EXPECT_EQ(AutostartEntryPath(),
                  "/home/jo/.config/autostart/example.quillfen.Tocsinet.desktop");
    }
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv noHome("HOME", nullptr);
    EXPECT_EQ(AutostartEntryPath(), "");
    EXPECT_EQ(SetAutostart(true, "/usr/bin/tocsinet"), -1);
}

// Two escapes apply in turn: quoting puts a backslash before $, a double quote or a backslash,
// then the entry's string rule doubles each backslash. So $ becomes \\$ and one backslash becomes
// four. A percent sign is doubled but needs no quotes.
TEST(AutostartTest, ExecQuotesThePathAsDesktopEntriesAsk) {
    ScopedEnv noHome("TOCSINET_HOME", nullptr);
    struct Case {
        const char* executable;
        const char* exec;
    } cases[] = {
        {"/usr/bin/tocsinet", "Exec=/usr/bin/tocsinet"},
        {"/opt/my apps/tocsinet", "Exec=\"/opt/my apps/tocsinet\""},
        {"/opt/a$b\\c/tocsinet", "Exec=\"/opt/a\\\\$b\\\\\\\\c/tocsinet\""},
        {"/opt/say \"hi\"/tocsinet", "Exec=\"/opt/say \\\\\"hi\\\\\"/tocsinet\""},
        {"/opt/100%/tocsinet", "Exec=/opt/100%%/tocsinet"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExecLine(c.executable), c.exec) << c.executable;
}

TEST(AutostartTest, AHomeNamedByTocsinetHomeGoesWithTheLoginStart) {
    ScopedEnv home("TOCSINET_HOME", "/srv/my home/");
    // The trailing slash is dropped, and the space puts the whole assignment in quotes.
    EXPECT_EQ(ExecLine("/usr/bin/tocsinet"),
              "Exec=env \"TOCSINET_HOME=/srv/my home\" /usr/bin/tocsinet");
}

TEST(AutostartTest, OnWritesAPrivateEntryAndOffRemovesIt) {
    TempDir temp;
    // The folder conf does not exist yet, so switching on has to create it.
    ScopedEnv config("XDG_CONFIG_HOME", temp.File("conf").c_str());
    const std::string entry = AutostartEntryPath();
    EXPECT_FALSE(IsAutostartOn());
    EXPECT_EQ(SetAutostart(false, nullptr), 0) << "nothing to remove is no failure";

    ASSERT_EQ(SetAutostart(true, "/opt/my apps/tocsinet"), 0);
    EXPECT_TRUE(IsAutostartOn());
    EXPECT_EQ(ReadFile(entry), AutostartEntryText("/opt/my apps/tocsinet"));
    struct stat info {};
    ASSERT_EQ(stat(entry.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(temp.File("conf/autostart").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // The text is a valid desktop entry where the validator is installed.
    if (system("command -v desktop-file-validate >/dev/null 2>&1") == 0) {
        std::string command = "desktop-file-validate '" + entry + "' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        char line[512];
        std::string output;
        while (fgets(line, sizeof line, pipe)) output += line;
        EXPECT_EQ(pclose(pipe), 0) << output;
        // Warnings fail the test too, even when the validator exits with 0.
        EXPECT_EQ(output, "");
    }

    ASSERT_EQ(SetAutostart(false, nullptr), 0);
    EXPECT_FALSE(IsAutostartOn());
    EXPECT_EQ(access(entry.c_str(), F_OK), -1);
}

TEST(AutostartTest, APlantedLinkIsReplacedNotWrittenThrough) {
    TempDir temp;
    ScopedEnv config("XDG_CONFIG_HOME", temp.Path().c_str());
    ASSERT_EQ(mkdir(temp.File("autostart").c_str(), 0700), 0);
    std::ofstream(temp.File("victim")) << "keep";
    ASSERT_EQ(symlink(temp.File("victim").c_str(), AutostartEntryPath().c_str()), 0);
    // The link alone counts as an entry.
    EXPECT_TRUE(IsAutostartOn());
    ASSERT_EQ(SetAutostart(true, "/usr/bin/tocsinet"), 0);
    EXPECT_EQ(ReadFile(temp.File("victim")), "keep");
    struct stat info {};
    // lstat looks at the entry itself; stat would follow a link and report its target.
    ASSERT_EQ(lstat(AutostartEntryPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
}

TEST(AutostartTest, ABadExecutableIsRefused) {
    TempDir temp;
    ScopedEnv config("XDG_CONFIG_HOME", temp.Path().c_str());
    // A line break in the path would begin a new line in the entry.
    for (const char* bad : {"relative/tocsinet", "/opt/two\nlines", ""}) {
        EXPECT_EQ(SetAutostart(true, bad), -1) << bad;
    }
    EXPECT_FALSE(IsAutostartOn());
}
