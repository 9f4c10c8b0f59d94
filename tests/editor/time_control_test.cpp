/*
 * Drives a TimeControl from both sides: SetTime, SetToNow and SetTimeFormat on the control, and
 * text put straight into the line edit inside it. The fixture builds the control at (10, 20) and
 * looks up that line edit as box, so a test can write through one side and check the other. Most
 * checks make a round trip: a time is set or typed, then GetTime gives numbers back and IsValid
 * says whether they form a time of day.
 */
#include "editor/time_control.h"

#include "platform/support/gui_application.h"
#include "reminders/reminder_text.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include <ctime>
#include <memory>

namespace {

class TimeControlTest : public test_support::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        parent = std::make_unique<QWidget>();
        control = new TimeControl(10, 20, "Time", parent.get());
        // findChild returns null when the control has no line edit. Only the first test asserts
        // this; the others use box directly.
        box = control->findChild<QLineEdit*>();
    }

    std::unique_ptr<QWidget> parent;
    TimeControl* control = nullptr;
    QLineEdit* box = nullptr;
};

TEST_F(TimeControlTest, ALabelAndOneBoxSizedForATwelveHourTime) {
    ASSERT_NE(box, nullptr);
    const auto labels = control->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), "Time");
    const int lw = control->fontMetrics().horizontalAdvance("Time") + 5;
    const int wt = control->fontMetrics().horizontalAdvance("_99_:_99_PM_");
    EXPECT_EQ(control->pos(), QPoint(10, 20));
    EXPECT_EQ(box->geometry().left(), lw);
    // QRect::right() is left + width - 1, so the box is wt + 1 pixels wide. With lw = 30 and wt =
    // 80 it covers pixels 30 to 110, and the control's last pixel, width() - 1, is also 110.
    EXPECT_EQ(box->geometry().right(), lw + wt);
    EXPECT_EQ(control->width() - 1, lw + wt);
    EXPECT_EQ(control->height(), box->height() + 4);

    // With an empty label the 5 pixel gap goes too: the box starts at 0, not at 5.
    TimeControl bare(0, 0, "");
    EXPECT_TRUE(bare.findChildren<QLabel*>().isEmpty());
    EXPECT_EQ(bare.findChild<QLineEdit*>()->geometry().left(), 0);
}

TEST_F(TimeControlTest, SetTimeShowsTheTwelveHourClock) {
    struct Case {
        int hour, minute;
        const char* text;
    } cases[] = {{0, 0, "12:00 AM"},   {12, 0, "12:00 PM"}, {21, 5, "09:05 PM"},
                 {11, 59, "11:59 AM"}, {13, 0, "01:00 PM"}, {1, 7, "01:07 AM"}};
    for (const Case& c : cases) {
        EXPECT_EQ(control->SetTime(c.hour, c.minute), 0);
        EXPECT_EQ(box->text(), c.text);
        // No case expects -9, so a GetTime that left its outputs untouched would fail.
        int32_t hour = -9, minute = -9;
        control->GetTime(&hour, &minute);
        EXPECT_EQ(hour, c.hour) << c.text << " reads back";
        EXPECT_EQ(minute, c.minute);
    }
}

// On the 24-hour clock the box shows "hh:mm" and reads it back as it stands, noon and
// midnight included; a time typed with a suffix still reads on the 12-hour clock.
TEST_F(TimeControlTest, TheTwentyFourHourClockShowsAndReadsItsOwnTimes) {
    control->SetTimeFormat(TIME_FORMAT_24);
    struct Case {
        int hour, minute;
        const char* text;
    } shown[] = {{0, 0, "00:00"},   {0, 5, "00:05"},  {9, 5, "09:05"},  {12, 0, "12:00"},
                 {12, 30, "12:30"}, {21, 5, "21:05"}, {23, 59, "23:59"}};
    for (const Case& c : shown) {
        control->SetTime(c.hour, c.minute);
        EXPECT_EQ(box->text(), c.text);
        int32_t hour = -9, minute = -9;
        control->GetTime(&hour, &minute);
        // Minutes since midnight put both fields in one number: 21:05 is 1265. Untouched outputs
        // would give -549, which matches no case.
        EXPECT_EQ(hour * 60 + minute, c.hour * 60 + c.minute) << c.text << " reads back";
    }
    const Case typed[] = {
        {12, 30, "12:30"}, {0, 30, "12:30 AM"}, {21, 5, "9:05 pm"}, {7, 0, "7:00"}};
    for (const Case& c : typed) {
        box->setText(c.text);
        int32_t hour = -9, minute = -9;
        control->GetTime(&hour, &minute);
        EXPECT_EQ(hour * 60 + minute, c.hour * 60 + c.minute) << c.text;
        EXPECT_TRUE(control->IsValid()) << c.text;
    }
    box->setText("24:00");
    EXPECT_FALSE(control->IsValid());
}

TEST_F(TimeControlTest, GetTimeAndIsValidReadWhatWasTyped) {
    // GetTime reports the numbers as typed, even outside a day, and IsValid judges them: "13:00
    // PM" is 13 + 12 = 25 and invalid. Text that doesn't split into two numbers gives -1 for both,
    // and a huge number comes back as 1000 instead of overflowing. A suffix other than AM or PM is
    // ignored, so "9:05 P.M." reads as 9:05.
    struct Case {
        const char* text;
        int hour, minute;
        bool valid;
    } cases[] = {
        {"12:00 AM", 0, 0, true},
        {"12:00 pm", 12, 0, true},
        {"09:05 Pm", 21, 5, true},
        {"0:30 PM", 12, 30, true},
        {"13:00", 13, 0, true},
        {"13:00 PM", 25, 0, false},
        {"7:60 AM", 7, 60, false},
        {"24:00", 24, 0, false},
        {" 9 : 5", -1, -1, false},
        {"9: 5", 9, 5, true},
        {"9:05 P.M.", 9, 5, true},
        {"9:05PM", 21, 5, true},
        {"9:05 PMPMPMPMPMPMPMPM", 9, 5, true},
        // Texts that are no time of day at all.
        {"-1:00", -1, -1, false},
        {"-1:00 PM", -1, -1, false},
        {"12", -1, -1, false},
        {"", -1, -1, false},
        {"abc", -1, -1, false},
        {"9:", -1, -1, false},
        {":30", -1, -1, false},
        {"99999999999999:00", 1000, 0, false},
        {"1:99999999999999 AM", 1, 1000, false},
    };
    for (const Case& c : cases) {
        box->setText(c.text);
        int32_t hour = -9, minute = -9;
        control->GetTime(&hour, &minute);
        EXPECT_EQ(hour, c.hour) << c.text;
        EXPECT_EQ(minute, c.minute) << c.text;
        EXPECT_EQ(control->IsValid(), c.valid) << c.text;
    }
}

TEST_F(TimeControlTest, NowAndEnabling) {
    // The minute may turn while SetToNow runs, so the clock is read on both sides of it and a
    // match with either reading passes.
    const time_t before = time(nullptr);
    control->SetToNow();
    const time_t after = time(nullptr);
    int32_t hour, minute;
    control->GetTime(&hour, &minute);
    bool matches = false;
    for (time_t t : {before, after}) {
        struct tm local = {};
        localtime_r(&t, &local);
        matches = matches || (local.tm_hour == hour && local.tm_min == minute);
    }
    EXPECT_TRUE(matches) << hour << ":" << minute;

    control->SetEnabled(false);
    EXPECT_FALSE(box->isEnabled());
    control->SetEnabled(true);
    EXPECT_TRUE(box->isEnabled());
}

}  // namespace
