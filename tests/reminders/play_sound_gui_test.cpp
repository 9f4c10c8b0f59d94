#include "reminders/play_sound.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/support/audio_capture.h"
#include "support/temp_dir.h"

namespace {

TEST(PlaySoundTest, PlaysTheFileAndFreesThePath) {
    TempDir dir;
    std::string wav = dir.File("alarm.wav");
    ASSERT_TRUE(test_support::WriteWav(wav, test_support::TestSamples(800)));
    test_support::AudioCapture capture;
    EXPECT_EQ(PlaySound(strdup(wav.c_str())), 0);  // the path's copy is freed by PlaySound
    ASSERT_TRUE(capture.WaitUntilIdle(5000));
    EXPECT_EQ(capture.Bytes(), 800 * 2);
}

TEST(PlaySoundTest, EndsWithOneWhenNothingCanBePlayed) {
    TempDir dir;
    test_support::AudioCapture capture;
    EXPECT_EQ(PlaySound(nullptr), 1);
    EXPECT_EQ(PlaySound(strdup(dir.File("missing.wav").c_str())), 1);
    ASSERT_TRUE(capture.WaitUntilIdle(5000));
    EXPECT_EQ(capture.Bytes(), 0);
}

}  // namespace
