/*
 * Checks FormatNumber through its return code and the text it leaves in the caller's buffer. A
 * table covers digit grouping, and direct calls cover the length limits and non-finite values. A
 * result of 0 comes with the complete text, while the failures whose text is read back leave an
 * empty string, not a cut number.
 */
#include "util/number_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

// Commas start at five integer digits, the sign not counted, so -1234 stays plain. Expected texts
// follow the nearest float: 1e13f is really 9999999827968.
TEST(NumberFormat, GroupsFiveDigitsAndMore) {
    struct Case {
        float value;
        int decimals;
        const char* out;
    };
    const Case cases[] = {
        {1234.5f, 2, "1234.50"},         {12345.0f, 0, "12,345"},
        {9999999.0f, 1, "9,999,999.0"},  {0.25f, 2, "0.25"},
        {1234567.0f, 2, "1,234,567.00"}, {16777216.0f, 0, "16,777,216"},
        {123456.0f, 0, "123,456"},       {999999995904.0f, 0, "999,999,995,904"},
        {-1234567.0f, 0, "-1,234,567"},  {-123456.0f, 1, "-123,456.0"},
        {-1234.0f, 0, "-1234"},          {1e13f, 0, "9,999,999,827,968"},
    };
    for (const Case& c : cases) {
        char out[48];
        EXPECT_EQ(FormatNumber(c.value, out, sizeof out, c.decimals), 0);
        EXPECT_STREQ(out, c.out) << c.value;
    }
}

TEST(NumberFormat, TextsLongerThanTheWorkTextFail) {
    char out[64] = "x";
    // 39 digits plus 12 commas would fit in the 64 bytes of out, so this failure comes from the
    // shorter work text.
    EXPECT_EQ(FormatNumber(FLT_MAX, out, sizeof out, 0), -1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(FormatNumber(-FLT_MAX, out, sizeof out, 2), -1);
    EXPECT_EQ(FormatNumber(1.0f, out, sizeof out, 40), -1);
    // 31 characters still fit the work text, and grouping adds ten commas.
    EXPECT_EQ(FormatNumber(1e30f, out, sizeof out, 0), 0);
    EXPECT_EQ(std::string(out).size(), 41u);
}

TEST(NumberFormat, NonFiniteValuesAndSmallOutput) {
    char out[16];
    EXPECT_EQ(FormatNumber(INFINITY, out, sizeof out, 2), 0);
    EXPECT_STREQ(out, "inf");
    EXPECT_EQ(FormatNumber(-INFINITY, out, sizeof out, 2), 0);
    EXPECT_STREQ(out, "-inf");
    EXPECT_EQ(FormatNumber(NAN, out, sizeof out, 2), 0);
    EXPECT_STREQ(out, "nan");

    char small[10];
    EXPECT_EQ(FormatNumber(12345.0f, small, sizeof small, 2), 0);  // "12,345.00" + NUL
    // "123,456.00" has 10 characters and needs 11 bytes with its NUL, one too many.
    EXPECT_EQ(FormatNumber(123456.0f, small, sizeof small, 2), -1);
    EXPECT_STREQ(small, "");
}

}  // namespace
