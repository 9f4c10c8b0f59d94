#include "db/file_ops.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int CreateFile(const char* path, unsigned mode) {
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    // The umask must not change the bits: the file takes the place of one that has them.
    if (fchmod(fd, static_cast<mode_t>(mode & 07777)) != 0) {
        int error = errno;
        close(fd);
        unlink(path);
        errno = error;
        return -1;
    }
    return fd;
}

int WriteAll(int fd, const void* data, size_t size, int64_t position) {
    const char* next = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = pwrite(fd, next, size, static_cast<off_t>(position));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return -1;
        }
        next += written;
        size -= static_cast<size_t>(written);
        position += written;
    }
    return 0;
}

int SyncFile(int fd) { return fsync(fd); }

int CloseFile(int fd) { return close(fd); }

int RenameFile(const char* from, const char* to) { return rename(from, to); }

int LinkFile(const char* existing, const char* newName) { return link(existing, newName); }

int RemoveFile(const char* path) { return unlink(path); }

int SyncDirectory(const char* path) {
    int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    int result = fsync(fd);
    int error = errno;
    close(fd);
    if (result != 0 && error == EINVAL) result = 0;  // no directory sync here
    errno = error;
    return result;
}

const FILE_OPS* current = &SystemFileOps;

}  // namespace

const FILE_OPS SystemFileOps = {CreateFile, WriteAll,   SyncFile,   CloseFile,
                                RenameFile, LinkFile,   RemoveFile, SyncDirectory};

const FILE_OPS& GetFileOps() { return *current; }

const FILE_OPS* SetFileOps(const FILE_OPS* ops) {
    const FILE_OPS* previous = current;
    current = ops ? ops : &SystemFileOps;
    return previous;
}
