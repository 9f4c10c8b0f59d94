/*
 * Checks splitting a path into directory, name and extension, and joining such parts again. Split
 * supplies fixed-size buffers and returns them together with the result code, so a test can
 * compare both. The first test feeds the split parts straight into _makepath to prove the round
 * trip, and the later ones probe joins and the exact buffer limits.
 */
#include "util/path_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Parts {
    int result;
    // Sizes include the NUL, so ext takes at most 7 characters.
    char dir[64], fname[16], ext[8];
};

Parts Split(const char* path) {
    Parts p;
    // The buffers start uninitialized, and tests read them even after -1, so _splitpath has to
    // write all three on failure too.
    p.result = _splitpath(path, p.dir, sizeof p.dir, p.fname, sizeof p.fname, p.ext, sizeof p.ext);
    return p;
}

TEST(PathHelpers, SplitAndRebuild) {
    struct Case {
        const char* path;
        const char* dir;
        const char* fname;
        const char* ext;
    };
    const Case cases[] = {
        {"/boot/home/Tocsinet.db", "/boot/home", "Tocsinet", "db"},
        {"/x.db", "", "x", "db"},
        {"x.db", ".", "x", "db"},                     // no "/": the current directory
        {"/home/a.b/file", "/home/a.b", "file", ""},  // a dot in the directory is not an extension
        {"/home/u/.db", "/home/u", "", "db"},
        {"/home/u/arch.tar.gz", "/home/u", "arch.tar", "gz"},
        {"/home/u/", "/home/u", "", ""},
    };
    for (const Case& c : cases) {
        Parts p = Split(c.path);
        EXPECT_EQ(p.result, 0) << c.path;
        EXPECT_STREQ(p.dir, c.dir) << c.path;
        EXPECT_STREQ(p.fname, c.fname) << c.path;
        EXPECT_STREQ(p.ext, c.ext) << c.path;
        // Only absolute paths round-trip: x.db splits into directory "." and would be rebuilt as
        // ./x.db.
        if (c.path[0] != '/') continue;
        char rebuilt[64];
        ASSERT_EQ(_makepath(rebuilt, sizeof rebuilt, p.dir, p.fname, p.ext), 0) << c.path;
        EXPECT_STREQ(rebuilt, c.path);
    }
}

TEST(PathHelpers, MakepathJoinsWithAndWithoutExtension) {
    char out[64];
    ASSERT_EQ(_makepath(out, sizeof out, "/boot/home", "Tocsinet", "new"), 0);
    EXPECT_STREQ(out, "/boot/home/Tocsinet.new");
    // The slash is written even after an empty directory, which is how a file in the root is
    // expressed.
    ASSERT_EQ(_makepath(out, sizeof out, "", "x", "db"), 0);
    EXPECT_STREQ(out, "/x.db");
    ASSERT_EQ(_makepath(out, sizeof out, "/d", "name", ""), 0);
    EXPECT_STREQ(out, "/d/name");

    Parts p = Split("x.db");
    ASSERT_EQ(_makepath(out, sizeof out, p.dir, p.fname, "bak"), 0);
    EXPECT_STREQ(out, "./x.bak");
}

TEST(PathHelpers, PartsThatDoNotFitFailWithoutCutting) {
    Parts p = Split("/dir/averyveryverylongname.db");  // fname buffer holds 15 characters
    EXPECT_EQ(p.result, -1);
    EXPECT_STREQ(p.dir, "");
    EXPECT_STREQ(p.fname, "");
    EXPECT_STREQ(p.ext, "");
    // Eight characters plus the NUL need 9 bytes, one more than ext has.
    EXPECT_EQ(Split("/dir/name.12345678").result, -1);
    EXPECT_EQ(Split("/dir/name.1234567").result, 0);  // exactly fills ext

    char out[14];
    EXPECT_EQ(_makepath(out, sizeof out, "/dir", "name", "new"), 0);  // 14 bytes with NUL
    EXPECT_EQ(_makepath(out, sizeof out, "/dir", "name", "newx"), -1);
    EXPECT_STREQ(out, "");
}

}  // namespace
