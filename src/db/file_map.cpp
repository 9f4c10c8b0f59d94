#include "db/file_map.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstring>

#include "db/file_ops.h"

namespace {

// A mapped page that cannot be fetched (a read error of the disk, or the file shortened by
// a program that ignores the lock between the length check and the copy) raises SIGBUS.
// During a copy out of the mapping the handler jumps back and the copy counts as failed;
// any other SIGBUS goes to the handling the process had before.
thread_local sigjmp_buf* volatile copying = nullptr;  // volatile: the copy may not move past it
struct sigaction before;

void OnBusError(int signal, siginfo_t*, void*) {
    if (copying != nullptr) siglongjmp(*copying, 1);
    // Not ours: the faulting instruction runs again under the old handling.
    sigaction(signal, &before, nullptr);
}

void CatchBusErrors() {
    static const bool installed = [] {
        struct sigaction action = {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGBUS, &action, &before) == 0;
    }();
    (void)installed;
}

// Copies size bytes out of a mapping; false when a page of it could not be fetched.
bool CopyOut(void* to, const void* from, size_t size) {
    // The handler changes no signal mask (SA_NODEFER, nothing added): none is saved.
    sigjmp_buf back;
    if (sigsetjmp(back, 0) != 0) {
        copying = nullptr;
        return false;
    }
    copying = &back;
    std::memcpy(to, from, size);
    copying = nullptr;
    return true;
}

}  // namespace

size_t FILE_MAP::Read(int fd, int64_t position, void* buffer, size_t size) {
    struct stat info;
    if (!Refused && position >= 0 && fstat(fd, &info) == 0) {
        if (position >= info.st_size) return 0;
        const size_t available = std::min(size, size_t(info.st_size - position));
        if (Cover(fd, size_t(info.st_size)) &&
            CopyOut(buffer, static_cast<const char*>(Base) + position, available)) {
            return available;
        }
    }
    // Unmapped, or a page could not be fetched: the file itself answers (short, or not at
    // all, as the read fails).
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
    CatchBusErrors();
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
