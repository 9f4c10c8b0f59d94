/*
 * Measures what playing a sound makes audible by counting the bytes that reach an AudioCapture.
 * Each test writes its input into the temporary directory, sets up the capture before the sound
 * starts, and reads the final count only once the capture is idle. The byte count matters because
 * return value 1 covers both a beep and silence.
 */
#include "reminders/play_sound.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <fstream>

#include "platform/sound.h"
#include "platform/support/audio_capture.h"
#include "platform/support/gui_application.h"
#include "support/temp_dir.h"

namespace {

using test_support::AudioCapture;

// The beep tone as the capture sees it: 0.15 s at 8000 samples a second, two bytes each.
constexpr double kBeepBytes = 0.15 * 8000 * 2;

class PlaySoundTest : public test_support::GuiTest {
protected:
    TempDir dir_;
};

TEST_F(PlaySoundTest, PlaysTheFile) {
    std::string wav = dir_.File("alarm.wav");
    ASSERT_TRUE(test_support::WriteWav(wav, test_support::TestSamples(800)));
    AudioCapture capture;
    EXPECT_EQ(PlaySound(wav.c_str(), nullptr), 0);
    ASSERT_TRUE(capture.WaitUntilIdle(5000));
    // 800 samples of two bytes make exactly 1600, so a cut file or an added beep (2400 bytes)
    // would fail.
    EXPECT_EQ(capture.Bytes(), 800 * 2);
}

TEST_F(PlaySoundTest, BeepsWhenTheFileCannotBePlayed) {
    std::string text = dir_.File("notes.txt");
    std::ofstream(text) << "not a sound\n";
    for (const char* path :
         {static_cast<const char*>(nullptr), "", "/nonexistent/alarm.wav", text.c_str()}) {
        SCOPED_TRACE(path ? path : "(null)");
        AudioCapture capture;
        EXPECT_EQ(PlaySound(path, nullptr), 1);
        ASSERT_TRUE(capture.WaitUntilIdle(5000));
        // The tone may differ by a tenth: 2400 bytes, give or take 240.
        EXPECT_NEAR(double(capture.Bytes()), kBeepBytes, kBeepBytes * 0.1);
    }
}

TEST_F(PlaySoundTest, AStoppedSoundPlaysNothingNotEvenTheBeep) {
    std::string wav = dir_.File("alarm.wav");
    ASSERT_TRUE(test_support::WriteWav(wav, test_support::TestSamples(800)));
    AudioCapture capture;
    platform::SoundStopper stopper;
    // Stopped before either call, so the good file and the missing one must both stay silent.
    stopper.Stop();
    EXPECT_EQ(PlaySound(wav.c_str(), &stopper), 1);
    EXPECT_EQ(PlaySound(dir_.File("missing.wav").c_str(), &stopper), 1);
    ASSERT_TRUE(capture.WaitUntilIdle(5000));
    EXPECT_EQ(capture.Bytes(), 0);
}

TEST_F(PlaySoundTest, StartAlertSoundPlaysTheSettingAndStopsOnRequest) {
    // Twenty seconds of sound, heard in real time: the stop must cut it short.
    std::string wav = dir_.File("long.wav");
    ASSERT_TRUE(test_support::WriteWav(wav, test_support::TestSamples(8000 * 20)));
    std::string ini = dir_.File("Tocsinet.ini");
    std::ofstream(ini) << "[GENERAL]\nSoundFile=" << wav << "\n";
    AudioCapture capture(true);
    std::shared_ptr<platform::SoundStopper> sound = StartAlertSound(ini.c_str());
    ASSERT_TRUE(sound);
    // Without this wait the stop could come before the first byte and would not test cutting off a
    // running sound.
    ASSERT_TRUE(test_support::WaitUntil([&] { return capture.Bytes() > 0; }, 10000));
    QElapsedTimer clock;
    clock.start();
    sound->Stop();
    ASSERT_TRUE(capture.WaitUntilIdle(10000));
    EXPECT_LT(clock.elapsed(), 10000);
    // Half of the 320000 bytes, or ten seconds of sound.
    EXPECT_LT(capture.Bytes(), 8000 * 20 * 2 / 2);
}

}  // namespace
