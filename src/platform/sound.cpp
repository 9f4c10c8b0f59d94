#include "platform/sound.h"

#include <sys/stat.h>

#include <QApplication>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace platform {
namespace {

std::atomic<AudioSinkFactory> sinkFactory{nullptr};

// playbin's flags: audio with software volume; video and subtitles are never shown, so a
// video chosen as the sound file only plays its sound track.
constexpr guint kPlayAudioOnly = 0x02 | 0x10;

// The beep: 0.15 s of an 880 Hz sine at half volume.
constexpr int kBeepRate = 44100;
constexpr int kBeepSamplesPerBuffer = 441;
constexpr int kBeepBuffers = 15;

// How long the end of the process waits for sound threads to finish.
constexpr std::chrono::seconds kStopWait{3};

void PostEndOfStream(GstElement* pipeline);

// The sound threads and the pipelines playing now. When the process ends, the pipelines
// are told that their streams are over and the threads are waited for, so that none is
// left inside GStreamer while the process is taken apart.
class Players {
public:
    ~Players() { StopAll(); }

    // A sound thread starts; false once the process is ending.
    bool BeginThread() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return false;
        ++threads_;
        return true;
    }
    void EndThread() {
        std::lock_guard<std::mutex> lock(mutex_);
        --threads_;
        changed_.notify_all();
    }
    // A pipeline starts playing; false once the process is ending.
    bool Add(GstElement* pipeline) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return false;
        pipelines_.insert(pipeline);
        return true;
    }
    void Remove(GstElement* pipeline) {
        std::lock_guard<std::mutex> lock(mutex_);
        pipelines_.erase(pipeline);
    }

private:
    void StopAll() {
        std::unique_lock<std::mutex> lock(mutex_);
        stopping_ = true;
        for (GstElement* pipeline : pipelines_) PostEndOfStream(pipeline);
        changed_.wait_for(lock, kStopWait, [this] { return threads_ == 0; });
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<GstElement*> pipelines_;
    int threads_ = 0;
    bool stopping_ = false;
};

Players& ThePlayers() {
    static Players players;
    return players;
}

bool InitGStreamer() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = gst_init_check(nullptr, nullptr, nullptr); });
    return ready;
}

GstElement* MakeAudioSink() {
    AudioSinkFactory factory = sinkFactory.load();
    return factory ? factory() : gst_element_factory_make("autoaudiosink", nullptr);
}

// Tells a playing pipeline that its stream is over; it then ends as at the end of its file.
void PostEndOfStream(GstElement* pipeline) {
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_post(bus, gst_message_new_eos(GST_OBJECT(pipeline)));
    gst_object_unref(bus);
}

// Plays pipeline until the end of its stream, an error or a stop, then disposes of it.
// True on the end of the stream (a stop ends it so too).
bool RunToEnd(GstElement* pipeline, SoundStopper* stopper) {
    bool ended = false;
    bool playing = ThePlayers().Add(pipeline);
    bool attached = playing && (!stopper || stopper->Attach(pipeline));
    if (attached &&
        gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE) {
        GstBus* bus = gst_element_get_bus(pipeline);
        GstMessage* message = gst_bus_timed_pop_filtered(
            bus, GST_CLOCK_TIME_NONE, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        if (message) {
            ended = GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
            gst_message_unref(message);
        }
        gst_object_unref(bus);
    }
    if (attached && stopper) stopper->Detach();
    if (playing) ThePlayers().Remove(pipeline);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ended;
}

}  // namespace

void SoundStopper::Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    if (pipeline_) PostEndOfStream(pipeline_);
}

bool SoundStopper::Stopped() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stopped_;
}

bool SoundStopper::Attach(GstElement* pipeline) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopped_) return false;
    pipeline_ = pipeline;
    return true;
}

void SoundStopper::Detach() {
    std::lock_guard<std::mutex> lock(mutex_);
    pipeline_ = nullptr;
}

void SetAudioSinkFactory(AudioSinkFactory factory) { sinkFactory.store(factory); }

bool PlaySoundFile(const char* path, SoundStopper* stopper) {
    struct stat info;
    if (!path || stat(path, &info) != 0 || !S_ISREG(info.st_mode) || !InitGStreamer()) {
        return false;
    }
    gchar* uri = gst_filename_to_uri(path, nullptr);
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    GstElement* sink = MakeAudioSink();
    if (!uri || !playbin || !sink) {
        g_free(uri);
        if (playbin) gst_object_unref(playbin);
        if (sink) gst_object_unref(gst_object_ref_sink(sink));
        return false;
    }
    g_object_set(playbin, "uri", uri, "flags", kPlayAudioOnly, "volume", 1.0, "audio-sink", sink,
                 nullptr);
    g_free(uri);
    return RunToEnd(playbin, stopper);
}

bool PlayBeepTone(SoundStopper* stopper) {
    if (!InitGStreamer()) return false;
    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstElement* source = gst_element_factory_make("audiotestsrc", nullptr);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    GstElement* sink = MakeAudioSink();
    GstElement* parts[] = {source, convert, resample, sink};
    bool made = true;
    for (GstElement* part : parts) {
        if (part) {
            gst_bin_add(GST_BIN(pipeline), part);
        } else {
            made = false;
        }
    }
    GstCaps* caps = gst_caps_new_simple("audio/x-raw", "rate", G_TYPE_INT, kBeepRate, nullptr);
    bool linked = made && gst_element_link_filtered(source, convert, caps) &&
                  gst_element_link_many(convert, resample, sink, nullptr);
    gst_caps_unref(caps);
    if (!linked) {
        gst_object_unref(pipeline);
        return false;
    }
    g_object_set(source, "freq", 880.0, "volume", 0.5, "samplesperbuffer", kBeepSamplesPerBuffer,
                 "num-buffers", kBeepBuffers, nullptr);
    return RunToEnd(pipeline, stopper);
}

bool StartSoundThread(std::function<void()> body) {
    if (!ThePlayers().BeginThread()) return false;
    std::thread([body = std::move(body)] {
        body();
        ThePlayers().EndThread();
    }).detach();
    return true;
}

void RingBell() {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { QApplication::beep(); }, Qt::QueuedConnection);
}

void Beep(std::shared_ptr<SoundStopper> stopper) {
    RingBell();
    StartSoundThread([stopper] { PlayBeepTone(stopper.get()); });
}

}  // namespace platform
