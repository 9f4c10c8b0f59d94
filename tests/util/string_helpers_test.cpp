/*
 * Checks helpers that edit a C string in place: case conversion, trimming at the end and character
 * replacement. Table inputs are copied into a std::string before each call, because string
 * literals must not be written to. Each helper is also given an empty string.
 */
#include "util/string_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StringHelpers, CaseConversionStopsAtFirstNonAsciiByte) {
    struct Case {
        const char* in;
        const char* lower;
        const char* upper;
    };
    const Case cases[] = {
        {"ABC", "abc", "ABC"},
        {"Mixed 12 Case!", "mixed 12 case!", "MIXED 12 CASE!"},
        {"\xC3\x89tude", "\xC3\x89tude", "\xC3\x89tude"},        // first byte >= 0x80
        {"AB\xC3\x89tuDE", "ab\xC3\x89tuDE", "AB\xC3\x89tuDE"},  // only the part before it
        {"", "", ""},
    };
    for (const Case& c : cases) {
        std::string lower = c.in, upper = c.in;
        // The returned pointer must be the one passed in, which lets calls be nested.
        EXPECT_EQ(strlwr(lower.data()), lower.data());
        EXPECT_EQ(lower, c.lower) << c.in;
        strupr(upper.data());
        EXPECT_EQ(upper, c.upper) << c.in;
    }
}

// Trimming stops at the first other character from the end, so a final tab stays, and "abc\r\n"
// keeps its \r.
TEST(StringHelpers, TrimDropsOnlyTrailingBlanksAndNewlines) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"abc \n ", "abc"}, {"abc\t", "abc\t"}, {"abc\r\n", "abc\r"},
        {"   ", ""},        {"", ""},           {" a b ", " a b"},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        Trim(text.data());
        // Trim gets only a pointer and cannot change text.size(), so the comparison goes by the
        // NUL.
        EXPECT_STREQ(text.c_str(), c.out) << '"' << c.in << '"';
    }
}

TEST(StringHelpers, ReplaceCharacterReplacesEveryOccurrenceAndReturnsLength) {
    char text[] = "a,b,,c";
    // The result is the text length, 6, not the 3 replacements made.
    EXPECT_EQ(ReplaceCharacter(text, ',', ';'), 6);
    EXPECT_STREQ(text, "a;b;;c");
    char empty[] = "";
    EXPECT_EQ(ReplaceCharacter(empty, 'a', 'b'), 0);
}

}  // namespace
