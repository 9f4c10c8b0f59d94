// Sound output through GStreamer: one file played once at full volume, and the system beep.
// Playing blocks its caller until the sound ends, so callers run it on a thread of their
// own; any number of sounds may play at once, each in a pipeline of its own.
#pragma once

#include <gst/gst.h>

#include <cstdint>

namespace platform {

// Plays the sound file at path once, at volume 1.0, on the default audio output (playbin:
// WAV, FLAC, Ogg, MP3 and whatever else the installed plugins decode). Returns when the
// stream has ended or failed: true when it played to its end, false when the file is
// missing, not a sound, or could not be played.
bool PlaySoundFile(const char* path);

// Plays the short beep tone once; blocks until it has ended. True when it played.
bool PlayBeepTone();

// Runs body(data) on a sound thread of its own and returns at once. When the process
// ends, sounds still playing are cut short and their threads waited for (a few seconds
// at most). False, with body not run, once the process is ending.
bool StartSoundThread(int32_t (*body)(void*), void* data);

// The system beep: rings the desktop bell and plays the beep tone on a sound thread.
// Returns at once. Call it on the GUI thread.
void Beep();

// Where the sound goes: each pipeline asks factory for its audio sink; null (the default)
// means the desktop's own output. Tests route the sound into a counting sink this way.
using AudioSinkFactory = GstElement* (*)();
void SetAudioSinkFactory(AudioSinkFactory factory);

}  // namespace platform
