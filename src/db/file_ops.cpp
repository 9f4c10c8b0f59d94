#include "db/file_ops.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr char SUFFIX_CHARACTERS[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int SUFFIX_CHOICES = sizeof SUFFIX_CHARACTERS - 1;
// Names tried before giving up: a clash is already unlikely at the first.
constexpr int UNIQUE_ATTEMPTS = 100;

// Replaces the template's trailing XXXXXX with random suffix characters; false when the
// template does not end so.
bool FillSuffix(char* pathTemplate) {
    const size_t length = std::strlen(pathTemplate);
    if (length < size_t(UNIQUE_SUFFIX_LENGTH)) return false;
    char* suffix = pathTemplate + length - UNIQUE_SUFFIX_LENGTH;
    for (int i = 0; i < UNIQUE_SUFFIX_LENGTH; ++i)
        if (suffix[i] != 'X') return false;
    unsigned char random[UNIQUE_SUFFIX_LENGTH];
    if (getrandom(random, sizeof random, 0) != ssize_t(sizeof random)) {
        // No random source: the clock and the process still make clashes rare, and
        // exclusive creation makes them harmless.
        uint64_t mix = uint64_t(getpid()) * 0x9E3779B97F4A7C15ull ^ uint64_t(clock());
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        mix ^= uint64_t(now.tv_nsec) << 17;
        for (unsigned char& byte : random) {
            byte = static_cast<unsigned char>(mix);
            mix = mix * 6364136223846793005ull + 1442695040888963407ull;
        }
    }
    for (int i = 0; i < UNIQUE_SUFFIX_LENGTH; ++i)
        suffix[i] = SUFFIX_CHARACTERS[random[i] % SUFFIX_CHOICES];
    return true;
}

// Runs make on fresh names from pathTemplate until it succeeds or fails otherwise than
// by a clash; the template's X are restored for each try.
template <typename Make>
int WithUniqueName(char* pathTemplate, Make make) {
    const size_t length = std::strlen(pathTemplate);
    for (int attempt = 0; attempt < UNIQUE_ATTEMPTS; ++attempt) {
        if (attempt > 0)
            std::memset(pathTemplate + length - UNIQUE_SUFFIX_LENGTH, 'X', UNIQUE_SUFFIX_LENGTH);
        if (!FillSuffix(pathTemplate)) {
            errno = EINVAL;
            return -1;
        }
        const int result = make(pathTemplate);
        if (result >= 0 || errno != EEXIST) return result;
    }
    return -1;
}

int CreateUniqueFile(char* pathTemplate) {
    return WithUniqueName(pathTemplate, [](const char* path) {
        return open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    });
}

int OwnFile(int fd, unsigned owner, unsigned group, unsigned mode) {
    struct stat info;
    if (fstat(fd, &info) != 0) return -1;
    // The owner first: a change of owner clears set-id bits.
    if ((info.st_uid != owner || info.st_gid != group) &&
        fchown(fd, uid_t(owner), gid_t(group)) != 0)
        return -1;
    return fchmod(fd, static_cast<mode_t>(mode & 07777));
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

int LinkUnique(const char* existing, char* pathTemplate) {
    return WithUniqueName(pathTemplate,
                          [existing](const char* path) { return link(existing, path); });
}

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

int LockFile(int fd, int type) {
    struct flock lock {};
    lock.l_type = static_cast<short>(type);
    lock.l_whence = SEEK_SET;  // l_start 0, l_len 0: the whole file, however it grows
    for (;;) {
        const int result = fcntl(fd, F_OFD_SETLKW, &lock);
        if (result == 0 || errno != EINTR) return result;
    }
}

int DataSyncFile(int fd) { return fdatasync(fd); }

int OpenFile(const char* path, int flags) { return open(path, flags | O_CLOEXEC); }

// A mapped page that cannot be fetched stops the process (SIGBUS) where a read only fails:
// files of network and user-space file systems, whose pages may fail to arrive, are read.
bool IsMappable(int fd) {
    struct statfs info;
    if (fstatfs(fd, &info) != 0) return false;
    switch (static_cast<unsigned long>(info.f_type)) {
        case NFS_SUPER_MAGIC:
        case SMB_SUPER_MAGIC:
        case CIFS_SUPER_MAGIC:
        case SMB2_SUPER_MAGIC:
        case CEPH_SUPER_MAGIC:
        case AFS_FS_MAGIC:
        case V9FS_MAGIC:
        case FUSE_SUPER_MAGIC: return false;
        default: return true;
    }
}

void* MapFile(int fd, size_t length, void* mapping, size_t oldLength) {
    if (mapping == nullptr && !IsMappable(fd)) {
        errno = ENODEV;
        return nullptr;
    }
    void* mapped = mapping != nullptr ? mremap(mapping, oldLength, length, MREMAP_MAYMOVE)
                                      : mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0);
    return mapped == MAP_FAILED ? nullptr : mapped;
}

const FILE_OPS* current = &SystemFileOps;

}  // namespace

const FILE_OPS SystemFileOps = {CreateUniqueFile, OwnFile,    WriteParts, SyncFile,      CloseFile,
                                RenameFile,       LinkUnique, RemoveFile, SyncDirectory, LockFile,
                                DataSyncFile,     OpenFile,   MapFile};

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

bool HasUniqueSuffix(const char* name, const char* stem) {
    const size_t stemLength = std::strlen(stem);
    if (std::strncmp(name, stem, stemLength) != 0) return false;
    const char* suffix = name + stemLength;
    if (std::strlen(suffix) != size_t(UNIQUE_SUFFIX_LENGTH)) return false;
    for (; *suffix != '\0'; ++suffix)
        if (std::strchr(SUFFIX_CHARACTERS, *suffix) == nullptr) return false;
    return true;
}
