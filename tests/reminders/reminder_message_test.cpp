#include "reminders/reminder_message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(ReminderMessage, ShortTextIsStoredWholeAndZeroFilled) {
    REMINDER_DATA r;
    std::memset(&r, 'x', sizeof r);
    EXPECT_EQ(SetReminderMessage(&r, "Stand-up"), 8u);
    EXPECT_STREQ(r.Message, "Stand-up");
    for (int i = 8; i < REMINDER_MESSAGE_SIZE; ++i) ASSERT_EQ(r.Message[i], '\0') << i;
    EXPECT_EQ(r.Day, 'x');  // the field after the message is not touched
}

TEST(ReminderMessage, LongTextIsCutAtACharacterBoundary) {
    // Each case: an ASCII filler of n bytes, then a multi-byte character, then more.
    struct Case {
        size_t filler;
        const char* character;
        size_t kept;
    };
    const Case cases[] = {
        {127, "\xC3\xA9", 127},      // the filler fills the field
        {125, "\xC3\xA9", 127},      // the 2-byte character ends the field
        {126, "\xC3\xA9", 126},      // it would cross the end
        {126, "\xE2\x82\xAC", 126},  // a 3-byte character would cross the end
        {125, "\xE2\x82\xAC", 125},     {124, "\xE2\x82\xAC", 127},
        {124, "\xF0\x9F\x94\x94", 124},  // a 4-byte bell
        {123, "\xF0\x9F\x94\x94", 127}, {125, "\xF0\x9F\x94\x94", 125},
    };
    for (const Case& c : cases) {
        std::string text(c.filler, 'a');
        text += c.character;
        text += std::string(40, 'b');
        REMINDER_DATA r;
        EXPECT_EQ(SetReminderMessage(&r, text.c_str()), c.kept) << c.filler;
        EXPECT_EQ(std::strlen(r.Message), c.kept);
        EXPECT_EQ(std::string(r.Message), text.substr(0, c.kept));
    }
}

TEST(ReminderMessage, AllBytesOfACutTextAreWholeCharacters) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += "\xC3\xA9";  // 120 bytes
    text += "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC";   // + 9 = 129
    REMINDER_DATA r;
    EXPECT_EQ(SetReminderMessage(&r, text.c_str()), 126u);
}

TEST(ReminderMessage, TerminateEndsAnUnterminatedFieldAtABoundary) {
    REMINDER_DATA r;
    std::memset(r.Message, 'a', REMINDER_MESSAGE_SIZE);
    EXPECT_EQ(TerminateReminderMessage(&r), 127u);
    EXPECT_EQ(r.Message[127], '\0');

    std::memset(r.Message, 'a', REMINDER_MESSAGE_SIZE);
    std::memcpy(r.Message + 126, "\xC3\xA9", 2);
    EXPECT_EQ(TerminateReminderMessage(&r), 126u);

    // Continuation bytes alone are not characters: at most three are stepped over.
    std::memset(r.Message, '\x80', REMINDER_MESSAGE_SIZE);
    EXPECT_EQ(TerminateReminderMessage(&r), 124u);

    SetReminderMessage(&r, "short");
    EXPECT_EQ(TerminateReminderMessage(&r), 5u);
    EXPECT_STREQ(r.Message, "short");
}

}  // namespace
