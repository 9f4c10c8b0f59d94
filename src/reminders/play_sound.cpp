#include "reminders/play_sound.h"

#include <cstdlib>

#include "platform/sound.h"

int32_t PlaySound(void* data) {
    if (!data) return 1;
    char* path = static_cast<char*>(data);
    bool played = platform::PlaySoundFile(path);
    std::free(path);
    return played ? 0 : 1;
}
