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

// Goes on after short writes and interruptions.
int WriteParts(int fd, iovec* part, int count, int64_t position) {
    for (;;) {
        while (count > 0 && part->iov_len == 0) {
            ++part;
            --count;
        }
        if (count == 0) return 0;
        const ssize_t put = pwritev(fd, part, count, static_cast<off_t>(position));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = EIO;
            return -1;
        }
        position += put;
        for (size_t advance = size_t(put); advance > 0; ++part, --count) {
            if (advance < part->iov_len) {
                part->iov_base = static_cast<char*>(part->iov_base) + advance;
                part->iov_len -= advance;
                break;
            }
            advance -= part->iov_len;
        }
    }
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

const FILE_OPS SystemFileOps = {CreateFile, WriteParts, SyncFile,   CloseFile,
                                RenameFile, LinkFile,   RemoveFile, SyncDirectory};

const FILE_OPS& GetFileOps() { return *current; }

int WriteAt(int fd, const void* data, size_t size, int64_t position) {
    iovec part = {const_cast<void*>(data), size};
    return current->Write(fd, &part, 1, position);
}

const FILE_OPS* SetFileOps(const FILE_OPS* ops) {
    const FILE_OPS* previous = current;
    current = ops ? ops : &SystemFileOps;
    return previous;
}
