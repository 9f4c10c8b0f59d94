// PlaySound: the body of an alert's sound thread. It plays the user's sound file once, at
// full volume, on the default audio output, and returns when the sound has ended. An
// alert is never silent: when the file is missing, is no sound or cannot be played, the
// system beep sounds in its place.
#pragma once

#include <cstdint>
#include <memory>

namespace platform {
class SoundStopper;
}

// 0 after playing the file at path (to its end, or until stopper was stopped); 1 when
// path is null or empty or the file could not be played, and the beep sounded instead
// (unless stopper was stopped by then). stopper may be null.
int32_t PlaySound(const char* path, platform::SoundStopper* stopper);

// Starts an alert's sound as the settings file at iniPath asks ("SoundFile" in
// [GENERAL]; the beep when it is empty) on a thread of its own and returns at once, with
// the stopper that ends it.
std::shared_ptr<platform::SoundStopper> StartAlertSound(const char* iniPath);
