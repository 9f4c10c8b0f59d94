// PlaySound: the body of an alert's sound thread. It plays one sound file once, at full
// volume, on the default audio output, and returns when the sound has ended.
#pragma once

#include <cstdint>

// data is the file's path, allocated with malloc; the thread frees it. 0 after playing
// the file to its end; 1 when data is null or the file is missing, is no sound, or could
// not be played (nothing is heard then).
int32_t PlaySound(void* data);
