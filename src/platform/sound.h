// Sound output through GStreamer: one file played once at full volume, and the system beep.
// Playing blocks its caller until the sound ends, so callers run it on a thread of their
// own; any number of sounds may play at once, each in a pipeline of its own.
#pragma once

#include <gst/gst.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {

// Ends one sound early, from any thread: an alert stops its own sound when the user deals
// with it. Shared by the sound's owner and the thread that plays it; a sound started
// after Stop does not play at all.
class SoundStopper {
public:
    void Stop();
    bool Stopped() const;

    // Used by the players: the pipeline now playing for this stopper. Attach is false
    // (nothing attached) once Stop was called.
    bool Attach(GstElement* pipeline);
    void Detach();

private:
    mutable std::mutex mutex_;
    GstElement* pipeline_ = nullptr;
    bool stopped_ = false;
};

// Plays the sound file at path once, at volume 1.0, on the default audio output (playbin:
// WAV, FLAC, Ogg, MP3 and whatever else the installed plugins decode). Returns when the
// stream has ended, failed or was stopped: true when it played to its end or was stopped
// while playing, false when the file is missing, not a sound, or could not be played.
// stopper, when given, can end it early.
bool PlaySoundFile(const char* path, SoundStopper* stopper = nullptr);

// Plays the short beep tone once; blocks until it has ended. True when it played.
bool PlayBeepTone(SoundStopper* stopper = nullptr);

// Runs body on a sound thread of its own and returns at once. When the process ends,
// sounds still playing are cut short and their threads waited for (a few seconds at
// most). False, with body not run, once the process is ending.
bool StartSoundThread(std::function<void()> body);

// Rings the desktop bell; safe from any thread (the bell rings on the GUI thread).
void RingBell();

// The system beep: rings the desktop bell and plays the beep tone on a sound thread.
// Returns at once.
void Beep(std::shared_ptr<SoundStopper> stopper = nullptr);

// Where the sound goes: each pipeline asks factory for its audio sink; null (the default)
// means the desktop's own output. Tests route the sound into a counting sink this way.
using AudioSinkFactory = GstElement* (*)();
void SetAudioSinkFactory(AudioSinkFactory factory);

}  // namespace platform
