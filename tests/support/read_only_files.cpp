/*
 * Replaces two calls in a copy of the system's file operations.
 */
#include "support/read_only_files.h"

#include <fcntl.h>

#include <cerrno>

int readOnlyWrites = 0;

const FILE_OPS ReadOnlyFileOps = [] {
    FILE_OPS ops = SystemFileOps;
    ops.Open = [](const char* path, int flags) {
        // Read-write opens are refused as well as write-only ones.
        if ((flags & O_ACCMODE) != O_RDONLY) {
            errno = EROFS;
            return -1;
        }
        return SystemFileOps.Open(path, flags);
    };
    ops.Write = [](int fd, iovec* parts, int count, int64_t position) {
        // Counted before the call, so failed writes count too.
        ++readOnlyWrites;
        return SystemFileOps.Write(fd, parts, count, position);
    };
    return ops;
}();
