/*
 * Checks a date control made of month, day and year boxes and a calendar button: its layout, how
 * it writes and reads dates, which dates it accepts and what the keyboard and calendar can enter.
 * Tests build a control with Make, fill it through Type or SetDate and read it back through
 * GetDate, IsValid or the box texts. Reading is lenient and validity strict, so the same text can
 * yield numbers and still not count as a date.
 */
#include "editor/date_control.h"

#include "platform/support/gui_application.h"
#include "util/date_helpers.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

class DateControlTest : public test_support::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        parent = std::make_unique<QWidget>();
    }
    // The month, day and year boxes, left to right.
    static QList<QLineEdit*> Boxes(DateControl* control) {
        // Direct children only, because a QCalendarWidget has a line edit of its own in its year
        // field. The order of the result is the order month, day, year that the tests index by.
        return control->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    }
    DateControl* Make(const char* label = "") {
        // The parent owns the control and deletes it at the end of the test.
        return new DateControl(30, 40, label, parent.get());
    }
    // setText does not ask a validator, so this can put in text such as "15th" that key presses
    // could not.
    void Type(DateControl* control, const char* month, const char* day, const char* year) {
        const auto boxes = Boxes(control);
        boxes[0]->setText(month);
        boxes[1]->setText(day);
        boxes[2]->setText(year);
    }

    std::unique_ptr<QWidget> parent;
};

TEST_F(DateControlTest, ThreeBoxesSizedForTheirDigitsAndNoLabelViewWithoutALabel) {
    DateControl* control = Make();
    const auto boxes = Boxes(control);
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_TRUE(control->findChildren<QLabel*>().isEmpty());
    // Room for more digits than are needed: four nines for month and day, six for the year.
    const int w = control->fontMetrics().horizontalAdvance("9999");
    const int w2 = control->fontMetrics().horizontalAdvance("999999");
    EXPECT_EQ(control->pos(), QPoint(30, 40));
    EXPECT_EQ(boxes[0]->geometry().left(), 0);
    // right() is the last pixel inside, so a box is w + 1 wide and a gap of one pixel follows:
    // with w 28 the boxes start at 0, 30 and 60.
    EXPECT_EQ(boxes[0]->geometry().right(), w);
    EXPECT_EQ(boxes[1]->geometry().left(), w + 2);
    EXPECT_EQ(boxes[2]->geometry().left(), 2 * w + 4);
    EXPECT_EQ(boxes[2]->geometry().right(), 2 * w + 4 + w2);
    auto* button = control->findChild<QToolButton*>("calendar button");
    ASSERT_TRUE(button);
    // A square as high as the boxes, with two free pixels between it and the year box.
    EXPECT_EQ(button->geometry(),
              QRect(boxes[2]->geometry().right() + 3, 0, boxes[2]->height(), boxes[2]->height()));
    EXPECT_EQ(control->width(), button->geometry().right() + 1)
        << "the control ends with the button";
    EXPECT_EQ(control->height(), boxes[0]->height() + 4);
    EXPECT_GE(boxes[0]->height(), boxes[0]->sizeHint().height()) << "a box shows its text";
}

TEST_F(DateControlTest, ALabelGoesLeftOfTheBoxes) {
    DateControl* control = Make("Date");
    const auto labels = control->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), "Date");
    // The boxes move right by the width of the label text and 5 pixels more.
    const int lw = control->fontMetrics().horizontalAdvance("Date") + 5;
    EXPECT_EQ(Boxes(control)[0]->geometry().left(), lw);
    EXPECT_EQ(labels[0]->geometry().topLeft(), QPoint(0, 2));
}

TEST_F(DateControlTest, SetDateWritesPaddedNumbers) {
    DateControl* control = Make();
    // Padding sets a least width and never cuts: year 3 becomes "0003", while 12345 keeps its five
    // digits.
    struct Case {
        int month, day, year;
        const char *m, *d, *y;
    } cases[] = {{3, 7, 2000, "03", "07", "2000"},
                 {1, 2, 3, "01", "02", "0003"},
                 {12, 31, 12345, "12", "31", "12345"}};
    for (const Case& c : cases) {
        EXPECT_EQ(control->SetDate(c.month, c.day, c.year), 0);
        const auto boxes = Boxes(control);
        EXPECT_EQ(boxes[0]->text(), c.m);
        EXPECT_EQ(boxes[1]->text(), c.d);
        EXPECT_EQ(boxes[2]->text(), c.y);
    }
}

TEST_F(DateControlTest, GetDateReadsWhatWasTypedWithTheDefaultCentury) {
    DateControl* control = Make();
    // The default century is added only to a year of exactly two characters, and a space counts as
    // one: "99" gives 2099 and " 9" gives 2009, but "5" stays 5. Otherwise the leading number
    // counts: "15th" reads as 15, text without one as 0, and a number too large is held at
    // INT32_MAX.
    struct Case {
        const char *m, *d, *y;
        int month, day, year;
    } cases[] = {
        {"3", "7", "99", 3, 7, 2099},
        {"03", "07", "05", 3, 7, 2005},
        {"3", "7", " 9", 3, 7, 2009},
        {"3", "7", "999", 3, 7, 999},
        {"3", "7", "5", 3, 7, 5},
        {"3", "7", "1999", 3, 7, 1999},
        {"3", "7", "", 3, 7, 0},
        {"x", "15th", "2000", 0, 15, 2000},
        {" +4", "-2", "2000", 4, -2, 2000},
        {"99999999999999", "1", "1", INT32_MAX, 1, 1},
    };
    for (const Case& c : cases) {
        Type(control, c.m, c.d, c.y);
        // No case expects -9, so an output that GetDate left unwritten would show.
        int32_t month = -9, day = -9, year = -9;
        control->GetDate(&month, &day, &year);
        EXPECT_EQ(month, c.month) << c.m;
        EXPECT_EQ(day, c.day) << c.d;
        EXPECT_EQ(year, c.year) << c.y;
    }
    // The century is a count of hundreds: 19 * 100 + 99 is 1999.
    control->SetDefaultCentury(19);
    Type(control, "1", "1", "99");
    int32_t month, day, year;
    control->GetDate(&month, &day, &year);
    EXPECT_EQ(year, 1999);
}

TEST_F(DateControlTest, IsValidOnlyForCalendarDates) {
    DateControl* control = Make();
    // Years run from 1900 to 9999 after the century is added, so "06" passes as 2006, but "5" and
    // "206" fail. The leap day exists in 2000 and not in 1900. Stray characters fail even where
    // GetDate would find a number, as in " 1".
    struct Case {
        const char *m, *d, *y;
        bool valid;
    } cases[] = {
        {"2", "30", "2000", false}, {"2", "29", "2000", true},  {"2", "29", "1900", false},
        {"4", "31", "1999", false}, {"1", "1", "", false},      {"0", "1", "2000", false},
        {"13", "1", "2000", false}, {"1", "0", "2000", false},  {"12", "31", "5", false},
        {"", "", "", false},        {"1", "1", "1900", true},   {"12", "31", "1899", false},
        {"12", "31", "9999", true}, {"1", "1", "10000", false}, {"1", "1", "20x6", false},
        {"1", "1", "06", true},     {"1", "1", "206", false},   {" 1", "1", "2000", false},
        {"1", "x", "2000", false},
    };
    for (const Case& c : cases) {
        Type(control, c.m, c.d, c.y);
        EXPECT_EQ(control->IsValid(), c.valid) << c.m << "/" << c.d << "/" << c.y;
    }
}

TEST_F(DateControlTest, TodayAndEnabling) {
    DateControl* control = Make();
    int year, month, day;
    // This free function takes the year first, while the control's GetDate takes the month first.
    GetDate(&year, &month, &day);
    control->SetToToday();
    int32_t m, d, y;
    control->GetDate(&m, &d, &y);
    EXPECT_EQ(y, year);
    EXPECT_EQ(m, month);
    EXPECT_EQ(d, day);

    auto* button = control->findChild<QToolButton*>("calendar button");
    ASSERT_TRUE(button);
    control->SetEnabled(false);
    for (QLineEdit* box : Boxes(control)) EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    control->SetEnabled(true);
    for (QLineEdit* box : Boxes(control)) EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(DateControlTest, BoxesNameTheirPartAndTakeDigitsOnly) {
    DateControl* control = Make();
    const auto boxes = Boxes(control);
    const char* names[] = {"MM", "DD", "YYYY"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(boxes[i]->placeholderText(), names[i]);
    // The boxes must be on screen to take the focus and the keys.
    parent->show();
    // Keys pass through the filter of the box, which drops single characters and not the whole
    // entry: "20x6" loses the x, "-7" the sign, and "123456" all that follows the fourth digit.
    const struct {
        int box;
        const char* typed;
        const char* kept;
    } cases[] = {{2, "20x6", "206"}, {2, "123456", "1234"}, {0, "1a2b3", "12"}, {1, "-7", "7"}};
    for (const auto& c : cases) {
        boxes[c.box]->clear();
        boxes[c.box]->setFocus();
        QTest::keyClicks(boxes[c.box], c.typed);
        EXPECT_EQ(boxes[c.box]->text(), c.kept) << c.typed;
    }
}

TEST_F(DateControlTest, TheCalendarPicksTheDate) {
    DateControl* control = Make();
    parent->show();
    Type(control, "3", "7", "2000");
    QTest::mouseClick(control->findChild<QToolButton*>("calendar button"), Qt::LeftButton);
    auto* calendar = control->findChild<QCalendarWidget*>("date calendar");
    ASSERT_TRUE(calendar);
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_TRUE(calendar->windowFlags() & Qt::Popup);
    EXPECT_EQ(calendar->selectedDate(), QDate(2000, 3, 7)) << "it opens on the date in the boxes";
    // The popup is a window of its own, so both points are turned into screen coordinates; it must
    // start at or below the lower edge of the control.
    EXPECT_GE(calendar->mapToGlobal(QPoint(0, 0)).y(),
              control->mapToGlobal(QPoint(0, control->height())).y());
    // Stands in for a click on a day. The checks follow at once, so the control has to react
    // within the signal and not through the event queue.
    emit calendar->clicked(QDate(2031, 12, 24));
    EXPECT_FALSE(calendar->isVisible());
    const auto boxes = Boxes(control);
    EXPECT_EQ(boxes[0]->text(), "12");
    EXPECT_EQ(boxes[1]->text(), "24");
    EXPECT_EQ(boxes[2]->text(), "2031");
}

}  // namespace
