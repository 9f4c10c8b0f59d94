/*
 * Loops over partial writes, then syncs and closes, carrying one success flag through.
 */
#include "util/whole_write.h"

#include <unistd.h>

#include <cerrno>

bool WriteSyncClose(int fd, const char* data, size_t size) {
    bool ok = true;
    while (ok && size > 0) {
        ssize_t put = write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        ok = put > 0;
        if (ok) {
            data += put;
            size -= size_t(put);
        }
    }
    ok = ok && fsync(fd) == 0;
    // close stands first so that it runs even after a failure.
    return close(fd) == 0 && ok;
}
