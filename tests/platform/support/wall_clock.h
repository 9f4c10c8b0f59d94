// Sets the wall clock for the tests of what a clock change wakes. The clock is set to its
// own reading, a step of a few microseconds back: enough for the kernel to report a
// change to every timer that asked for it, harmless to anything reading the clock. Such
// a report reaches every watching timer on the machine, so the tests that set the clock
// and those that count a scheduler's wakes hold one lock in CTest (tests/CMakeLists.txt).
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace test_support {

// True when the clock was set. False where the process may not set it (no CAP_SYS_TIME):
// the test then skips. Any other failure fails the test.
inline bool SetClockToItself() {
    struct timespec now {};
    if (clock_gettime(CLOCK_REALTIME, &now) == 0 && clock_settime(CLOCK_REALTIME, &now) == 0)
        return true;
    const int error = errno;
    if (error != EPERM) ADD_FAILURE() << "setting the clock: " << std::strerror(error);
    return false;
}

}  // namespace test_support
