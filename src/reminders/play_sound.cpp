/*
 * Plays an alert's sound, falling back to bell and tone, either on the calling thread or on one
 * started from the settings.
 */
#include "reminders/play_sound.h"

#include <string>

#include "platform/sound.h"
#include "util/ini_file.h"

namespace {

constexpr int kSoundFileSize = 128;

}  // namespace

int32_t PlaySound(const char* path, platform::SoundStopper* stopper) {
    if (path && path[0] != '\0' && platform::PlaySoundFile(path, stopper)) return 0;
    // A sound that failed because it was stopped must not set off the beep; without a stopper the
    // beep always follows.
    if (!stopper || !stopper->Stopped()) {
        platform::RingBell();
        platform::PlayBeepTone(stopper);
    }
    return 1;
}

std::shared_ptr<platform::SoundStopper> StartAlertSound(const char* iniPath) {
    char soundFile[kSoundFileSize];
    INI_FILE(iniPath).ReadString("GENERAL", "SoundFile", "", soundFile, sizeof soundFile);
    auto stopper = std::make_shared<platform::SoundStopper>();
    if (soundFile[0] == '\0') {
        platform::Beep(stopper);
    } else {
        std::string path = soundFile;
        // The lambda copies path and shares stopper, because this function's locals are gone while
        // the thread plays.
        platform::StartSoundThread([path, stopper] { PlaySound(path.c_str(), stopper.get()); });
    }
    return stopper;
}
