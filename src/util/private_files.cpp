/*
 * Makes owner-only folders and reads and writes small files whole through POSIX calls. A write
 * goes to a temporary in the same folder, is synced and closed, and only then renamed into place;
 * a read checks the open descriptor and stops at the caller's limit.
 */
#include "util/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

bool MakePrivateFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info;
    // lstat does not follow a link, so a link to a folder fails S_ISDIR; an existing folder must
    // also belong to the effective user.
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid();
}

bool MakePrivateFolders(const std::string& path) {
    // Starting at 1 skips the root slash, and going up to size() includes the last component:
    // "/a/b" makes "/a" at 2 and "/a/b" at 4.
    for (size_t slash = 1; slash <= path.size(); ++slash) {
        if (slash < path.size() && path[slash] != '/') continue;
        std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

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
    // close comes first in the expression so that fd is released even when ok is already false.
    return close(fd) == 0 && ok;
}

bool WritePrivateFile(const std::string& path, const std::string& text) {
    std::string temporary = path + ".tmp.XXXXXX";
    int fd = mkostemp(temporary.data(), O_CLOEXEC);  // exclusive creation, mode 0600
    if (fd < 0) return false;
    bool ok = WriteSyncClose(fd, text.data(), text.size());
    ok = ok && rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) unlink(temporary.c_str());
    return ok;
}

bool ReadPrivateFile(const std::string& path, size_t maxBytes, std::string* text) {
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              static_cast<size_t>(info.st_size) <= maxBytes;
    text->clear();
    char buffer[8192];
    while (ok) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        text->append(buffer, static_cast<size_t>(got));
        // The file can grow after fstat, so the limit is tested again after each chunk.
        ok = text->size() <= maxBytes;
    }
    close(fd);
    return ok;
}
