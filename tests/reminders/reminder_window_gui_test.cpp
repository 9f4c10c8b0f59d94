#include "reminders/reminder_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontDatabase>
#include <QLabel>
#include <QPointer>

#include <fstream>

#include "platform/support/audio_capture.h"
#include "platform/support/gui_application.h"
#include "platform/system_colors.h"
#include "reminders/image_view.h"
#include "support/temp_dir.h"
#include "util/drawing_helpers.h"

namespace {

using test_support::AudioCapture;

constexpr int kSamples = 1600;

class ReminderWindowTest : public test_support::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        wav_ = dir_.File("alarm.wav");
        ASSERT_TRUE(test_support::WriteWav(wav_, test_support::TestSamples(kSamples)));
    }

    std::string WriteSettings(const std::string& lines) {
        std::string path = dir_.File("Tocsinet.ini");
        std::ofstream(path) << "[GENERAL]\n" << lines;
        return path;
    }

    // A window shown as the due check makes it; closed and gone when the test ends.
    ReminderWindow* Open(const std::string& iniPath, const char* message = "Stand-up") {
        auto* window = new ReminderWindow("Tocsinet", message, "Tue Mar 7, 2000 9:30 AM", iniPath.c_str());
        opened_.push_back(window);
        return window;
    }

    void TearDown() override {
        for (QPointer<ReminderWindow>& window : opened_) {
            if (window) window->close();
        }
        test_support::ProcessPending();
    }

    static QList<QLabel*> Lines(QWidget* box) { return box->findChildren<QLabel*>(); }

    static QWidget* Box(QWidget* window) {
        auto boxes = window->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly);
        return boxes.size() == 1 ? boxes.front() : nullptr;
    }

    TempDir dir_;
    std::string wav_;
    std::vector<QPointer<ReminderWindow>> opened_;
};

TEST_F(ReminderWindowTest, ShowsIconMessageAndDateLineCentredOnTheScreen) {
    AudioCapture capture;
    ReminderWindow* window = Open(WriteSettings("BackgroundColor=0 128 255\n"));
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Tocsinet");
    QPointF center = GetScreenCenter();
    EXPECT_EQ(window->geometry(), QRect(int(center.x()) - 150, int(center.y()) - 30, 300, 60));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());  // not resizable
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);  // stacked as usual
    EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(window->findChildren<QAbstractButton*>().isEmpty());

    auto* icon = window->findChild<ImageView*>();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->geometry(), QRect(0, 0, 61, 61));
    QWidget* box = Box(window);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->geometry(), QRect(QPoint(60, 5), QPoint(295, 55)));

    QList<QLabel*> lines = Lines(box);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0]->text(), "Stand-up");
    EXPECT_EQ(lines[0]->geometry(), QRect(QPoint(2, 2), QPoint(233, 24)));
    EXPECT_TRUE(lines[0]->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(lines[0]->font().bold());
    EXPECT_EQ(lines[1]->text(), "Tue Mar 7, 2000 9:30 AM");
    EXPECT_EQ(lines[1]->geometry(), QRect(QPoint(2, 25), QPoint(233, 48)));
    EXPECT_TRUE(lines[1]->alignment() & Qt::AlignRight);
    EXPECT_EQ(lines[1]->font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());

    QImage image(window->size(), QImage::Format_RGB32);
    window->render(&image);
    EXPECT_EQ(image.pixel(64, 8), qRgb(0, 128, 255));     // the box, in the chosen colour
    EXPECT_EQ(image.pixel(297, 2), qRgb(216, 216, 216));  // the grey window around it
    EXPECT_EQ(image.pixel(1, 1), qRgb(216, 216, 216));    // the icon's transparent corner
    int iconRed = 0;
    for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 60; ++x) iconRed += image.pixel(x, y) == platform::SystemColorTable()[228];
    EXPECT_GT(iconRed, 100);
}

TEST_F(ReminderWindowTest, WithoutSettingsTheBoxIsYellowAndItBeeps) {
    AudioCapture capture;
    ReminderWindow* window = Open(dir_.File("missing.ini"));
    QImage image(window->size(), QImage::Format_RGB32);
    window->render(&image);
    EXPECT_EQ(image.pixel(64, 8), qRgb(255, 255, 0));
    ASSERT_TRUE(capture.WaitUntilIdle(5000, 1));
    EXPECT_EQ(capture.Sinks(), 1);
    EXPECT_GT(capture.Bytes(), 0);
}

TEST_F(ReminderWindowTest, PlaysTheSoundFileOnceEvenWhenClosedAtOnce) {
    AudioCapture capture;
    QPointer<ReminderWindow> window = Open(WriteSettings("SoundFile=" + wav_ + "\n"));
    window->close();
    test_support::ProcessPending();
    EXPECT_FALSE(window);  // destroyed itself
    ASSERT_TRUE(capture.WaitUntilIdle(5000, 1));
    EXPECT_EQ(capture.Sinks(), 1);
    EXPECT_EQ(capture.Bytes(), kSamples * 2);
}

TEST_F(ReminderWindowTest, AMissingSoundFileIsSilent) {
    AudioCapture capture;
    Open(WriteSettings("SoundFile=" + dir_.File("gone.wav") + "\n"));
    test_support::ProcessPending();
    ASSERT_TRUE(capture.WaitUntilIdle(5000));
    EXPECT_EQ(capture.Sinks(), 0);  // no beep either
    EXPECT_EQ(capture.Bytes(), 0);
}

TEST_F(ReminderWindowTest, SeveralWindowsSoundAtOnceInTheSamePlace) {
    AudioCapture capture;
    std::string settings = WriteSettings("SoundFile=" + wav_ + "\n");
    ReminderWindow* first = Open(settings, "One");
    ReminderWindow* second = Open(settings, "Two");
    ReminderWindow* third = Open(settings, "Three");
    EXPECT_EQ(second->geometry(), first->geometry());
    EXPECT_EQ(third->geometry(), first->geometry());
    ASSERT_TRUE(capture.WaitUntilIdle(5000, 3));
    EXPECT_EQ(capture.Bytes(), 3 * kSamples * 2);
}

TEST_F(ReminderWindowTest, TheMessageIsPlainTextOnOneLine) {
    AudioCapture capture;
    ReminderWindow* window = Open(dir_.File("missing.ini"), "<b>Call</b> & <i>write</i>");
    QLabel* message = Lines(Box(window)).front();
    EXPECT_EQ(message->text(), "<b>Call</b> & <i>write</i>");
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    EXPECT_FALSE(message->wordWrap());
}

}  // namespace
