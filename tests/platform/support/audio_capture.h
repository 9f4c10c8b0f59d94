// Sound for tests: WAV files made on the spot, and an audio sink that plays nothing but
// counts what reaches it. While a test's AudioCapture lives, every pipeline of the
// program ends in a counting sink (S16LE, 8000 Hz, mono, no clock sync unless asked for
// real time); the counts cover all pipelines since the capture started.
#pragma once

#include <gst/gst.h>

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/sound.h"

namespace test_support {

constexpr int kCaptureRate = 8000;

// A sample pattern with a known sum: n samples of 16-bit signed mono.
inline std::vector<int16_t> TestSamples(int n) {
    std::vector<int16_t> samples(n);
    for (int i = 0; i < n; ++i) samples[i] = int16_t((i % 200) * 150 - 14000);
    return samples;
}

inline int64_t SampleSum(const std::vector<int16_t>& samples) {
    int64_t sum = 0;
    for (int16_t s : samples) sum += s;
    return sum;
}

// Writes samples as a PCM WAV file (16-bit, mono, kCaptureRate). False on an I/O error.
inline bool WriteWav(const std::string& path, const std::vector<int16_t>& samples) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    auto u32 = [file](uint32_t v) {
        uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        std::fwrite(b, 1, 4, file);
    };
    auto u16 = [file](uint16_t v) {
        uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        std::fwrite(b, 1, 2, file);
    };
    uint32_t dataSize = uint32_t(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, file);
    u32(36 + dataSize);
    std::fwrite("WAVEfmt ", 1, 8, file);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kCaptureRate);
    u32(kCaptureRate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, file);
    u32(dataSize);
    for (int16_t s : samples) u16(uint16_t(s));
    return std::fclose(file) == 0;
}

class AudioCapture {
public:
    // With realTime, sounds take as long as they would on a speaker.
    explicit AudioCapture(bool realTime = false) {
        synced() = realTime;
        made() = 0;
        finished() = 0;
        bytes() = 0;
        sum() = 0;
        platform::SetAudioSinkFactory(&MakeSink);
    }
    ~AudioCapture() {
        WaitUntilIdle(10000);
        platform::SetAudioSinkFactory(nullptr);
    }

    int Sinks() const { return made(); }
    int64_t Bytes() const { return bytes(); }
    int64_t Sum() const { return sum(); }

    // Waits until every pipeline that got a sink has ended and been disposed of, and at
    // least minSinks have been made. True when that happened within timeoutMs.
    bool WaitUntilIdle(int timeoutMs, int minSinks = 0) const {
        QElapsedTimer clock;
        clock.start();
        while (made() < minSinks || finished() < made()) {
            if (clock.elapsed() > timeoutMs) return false;
            QThread::msleep(5);
        }
        return true;
    }

private:
    static std::atomic<bool>& synced() {
        static std::atomic<bool> on{false};
        return on;
    }
    static std::atomic<int>& made() {
        static std::atomic<int> n{0};
        return n;
    }
    static std::atomic<int>& finished() {
        static std::atomic<int> n{0};
        return n;
    }
    static std::atomic<int64_t>& bytes() {
        static std::atomic<int64_t> n{0};
        return n;
    }
    static std::atomic<int64_t>& sum() {
        static std::atomic<int64_t> n{0};
        return n;
    }

    static void OnBuffer(GstElement*, GstBuffer* buffer, GstPad*, gpointer) {
        GstMapInfo map;
        if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
        int64_t total = 0;
        for (gsize i = 0; i + 1 < map.size; i += 2)
            total += int16_t(map.data[i] | (map.data[i + 1] << 8));
        bytes() += int64_t(map.size);
        sum() += total;
        gst_buffer_unmap(buffer, &map);
    }

    static void OnDisposed(gpointer, GObject*) { ++finished(); }

    static GstElement* MakeSink() {
        std::string description =
            std::string(
                "audioconvert ! audioresample ! "
                "capsfilter caps=audio/x-raw,format=S16LE,rate=8000,channels=1 ! "
                "fakesink name=counter signal-handoffs=true sync=") +
            (synced() ? "true" : "false");
        GstElement* bin = gst_parse_bin_from_description(description.c_str(), TRUE, nullptr);
        if (!bin) return nullptr;
        GstElement* counter = gst_bin_get_by_name(GST_BIN(bin), "counter");
        g_signal_connect(counter, "handoff", G_CALLBACK(OnBuffer), nullptr);
        gst_object_unref(counter);
        g_object_weak_ref(G_OBJECT(bin), OnDisposed, nullptr);
        ++made();
        return bin;
    }
};

}  // namespace test_support
