#include "db/file_map.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "db/file_ops.h"

size_t FILE_MAP::Read(int fd, int64_t position, void* buffer, size_t size) {
    struct stat info;
    if (!Refused && position >= 0 && fstat(fd, &info) == 0) {
        if (position >= info.st_size) return 0;
        const size_t available = std::min(size, size_t(info.st_size - position));
        if (Cover(fd, size_t(info.st_size))) {
            std::memcpy(buffer, static_cast<const char*>(Base) + position, available);
            return available;
        }
    }
    size_t done = 0;
    while (done < size) {
        const ssize_t got = pread(fd, static_cast<char*>(buffer) + done, size - done,
                                  off_t(position + int64_t(done)));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += size_t(got);
    }
    return done;
}

bool FILE_MAP::Cover(int fd, size_t length) {
    if (length <= Length) return true;
    void* mapped = GetFileOps().Map(fd, length, Base, Length);
    if (mapped == nullptr) {
        Unmap();
        Refused = true;
        return false;
    }
    Base = mapped;
    Length = length;
    return true;
}

void FILE_MAP::Unmap() {
    if (Base != nullptr) munmap(Base, Length);
    Base = nullptr;
    Length = 0;
    Refused = false;
}
