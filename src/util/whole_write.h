// Writing a new file's whole content through its descriptor.
#pragma once

#include <cstddef>

// Writes all size bytes of data to fd (a write cut short by a signal is carried on),
// syncs it to disk and closes fd, which is closed whatever happens. False when any step
// fails: the file then may hold part of data, and the caller removes it.
bool WriteSyncClose(int fd, const char* data, size_t size);
