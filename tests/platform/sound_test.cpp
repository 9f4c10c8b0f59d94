/*
 * Plays files and the beep through the platform's sound calls while an AudioCapture counts what
 * reaches the sink. Each test makes the capture first, plays, waits until the pipelines are gone
 * and only then reads the counts. Byte counts show whether a sound was complete, sums whether its
 * samples were unchanged.
 */
#include "platform/sound.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <thread>

#include "platform/support/audio_capture.h"
#include "platform/support/gui_application.h"

namespace {

using test_support::AudioCapture;

constexpr int kSamples = 4000;  // half a second

class SoundTest : public test_support::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        wav_ = Path("tone.wav");
        ASSERT_TRUE(test_support::WriteWav(wav_, test_support::TestSamples(kSamples)));
    }

    std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }

    // Encodes the test WAV with a GStreamer pipeline; false when the encoder is missing.
    bool Encode(const char* encoder, const std::string& out) const {
        std::string description = "filesrc location=\"" + wav_ + "\" ! wavparse ! " + encoder +
                                  " ! filesink location=\"" + out + "\"";
        if (!gst_init_check(nullptr, nullptr, nullptr)) return false;
        GstElement* pipeline = gst_parse_launch(description.c_str(), nullptr);
        if (!pipeline) return false;
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        GstBus* bus = gst_element_get_bus(pipeline);
        // Setting the state only starts the work; its result comes as a message on the bus. After
        // 10 seconds without one, end is null, which counts as a failure.
        GstMessage* end = gst_bus_timed_pop_filtered(
            bus, 10 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        bool ok = end && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS;
        if (end) gst_message_unref(end);
        gst_object_unref(bus);
        // A pipeline must be back in the NULL state before its last reference is dropped. This
        // also closes the output file.
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        return ok;
    }

    QTemporaryDir dir_;
    std::string wav_;
};

TEST_F(SoundTest, PlaysTheWholeFileOnceUnchanged) {
    AudioCapture capture;
    EXPECT_TRUE(platform::PlaySoundFile(wav_.c_str()));
    ASSERT_TRUE(capture.WaitUntilIdle(5000));
    EXPECT_EQ(capture.Sinks(), 1);
    EXPECT_EQ(capture.Bytes(), kSamples * 2);
    // Volume 1.0: every sample arrives as it is in the file.
    EXPECT_EQ(capture.Sum(), test_support::SampleSum(test_support::TestSamples(kSamples)));
}

TEST_F(SoundTest, PlaysCompressedFilesWhereTheDecoderIsInstalled) {
    std::string flac = Path("tone.flac");
    if (!Encode("flacenc", flac)) GTEST_SKIP() << "no FLAC encoder";
    AudioCapture capture;
    EXPECT_TRUE(platform::PlaySoundFile(flac.c_str()));
    ASSERT_TRUE(capture.WaitUntilIdle(5000));
    EXPECT_EQ(capture.Bytes(), kSamples * 2);
    // FLAC is lossless, so the decoded samples must give the very same sum as the WAV file.
    EXPECT_EQ(capture.Sum(), test_support::SampleSum(test_support::TestSamples(kSamples)));
}

TEST_F(SoundTest, SoundsPlayAtTheSameTimeEachInFull) {
    AudioCapture capture;
    // Each thread writes its own element and the array is read after the joins, so no lock is
    // needed.
    bool played[3] = {};
    std::thread players[3];
    for (int i = 0; i < 3; ++i) {
        players[i] =
            std::thread([this, &played, i] { played[i] = platform::PlaySoundFile(wav_.c_str()); });
    }
    for (std::thread& player : players) player.join();
    ASSERT_TRUE(capture.WaitUntilIdle(5000));
    for (bool p : played) EXPECT_TRUE(p);
    EXPECT_EQ(capture.Sinks(), 3);
    // 3 x 4000 x 2 = 24000 bytes; a sound that cut another off would leave fewer.
    EXPECT_EQ(capture.Bytes(), 3 * kSamples * 2);
}

TEST_F(SoundTest, WhatIsNoPlayableFileFailsSilently) {
    std::string text = Path("notes.txt");
    FILE* file = std::fopen(text.c_str(), "w");
    ASSERT_TRUE(file);
    std::fputs("not a sound at all\n", file);
    std::fclose(file);
    std::string empty = Path("empty.wav");
    std::fclose(std::fopen(empty.c_str(), "w"));

    AudioCapture capture;
    // A missing file, a directory, a text file and a file of no bytes.
    for (const std::string& path : {Path("missing.wav"), dir_.path().toStdString(), text, empty}) {
        EXPECT_FALSE(platform::PlaySoundFile(path.c_str())) << path;
    }
    EXPECT_FALSE(platform::PlaySoundFile(nullptr));
    ASSERT_TRUE(capture.WaitUntilIdle(5000));
    EXPECT_EQ(capture.Bytes(), 0);
}

TEST_F(SoundTest, BeepIsAShortToneOnItsOwnThread) {
    AudioCapture capture;
    EXPECT_TRUE(platform::PlayBeepTone());
    ASSERT_TRUE(capture.WaitUntilIdle(5000));
    const int64_t toneBytes = capture.Bytes();
    // 0.15 s at 8000 samples a second, two bytes each.
    EXPECT_NEAR(double(toneBytes), 0.15 * 8000 * 2, 0.15 * 8000 * 2 * 0.1);

    platform::Beep();
    // One sink has already been made and finished, so without the minimum of 2 this could return
    // before the beep has begun.
    ASSERT_TRUE(capture.WaitUntilIdle(5000, 2));
    // The counts run on through the life of the capture, so they now hold both tones.
    EXPECT_EQ(capture.Bytes(), 2 * toneBytes);
}

}  // namespace
