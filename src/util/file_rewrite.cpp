#include "util/file_rewrite.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// mkstemp's random part.
constexpr size_t kRandomLength = 6;

// The directory of path ("." for a bare name) and the name within it.
void SplitPath(const std::string& path, std::string& dir, std::string& name) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        dir = ".";
        name = path;
    } else {
        dir = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

// Opens path and locks it exclusively; -1 on failure. When another writer replaced the
// file while this one waited, the lock is on the old file: it is dropped and the new one
// opened. Every such turn means another writer finished, so the loop ends.
int OpenLocked(const std::string& path, struct stat& status) {
    for (;;) {
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return -1;
        int locked;
        while ((locked = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {}
        struct stat now;
        if (locked == 0 && fstat(fd, &status) == 0 && stat(path.c_str(), &now) == 0 &&
            now.st_dev == status.st_dev && now.st_ino == status.st_ino) {
            if (S_ISREG(status.st_mode)) return fd;
            close(fd);
            return -1;
        }
        close(fd);
        if (locked != 0) return -1;
    }
}

bool IsLeftoverName(const char* entry, const std::string& prefix) {
    if (std::strncmp(entry, prefix.c_str(), prefix.size()) != 0) return false;
    const char* random = entry + prefix.size();
    if (std::strlen(random) != kRandomLength) return false;
    for (const char* p = random; *p; ++p) {
        if (!std::isalnum(static_cast<unsigned char>(*p))) return false;
    }
    return true;
}

// Removes the regular files of ours named prefix + six letters or digits in dir. Links
// and other users' files of that name are not ours and stay.
void RemoveLeftovers(const std::string& dir, const std::string& prefix) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    int dirFd = dirfd(d);
    while (dirent* entry = readdir(d)) {
        if (!IsLeftoverName(entry->d_name, prefix)) continue;
        struct stat status;
        if (fstatat(dirFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == geteuid())
            unlinkat(dirFd, entry->d_name, 0);
    }
    closedir(d);
}

// Gives the temporary the file's owner, group and mode. The owner must be kept (a write
// by root leaves a user's file the user's); a group we may not give is left as made.
bool TakeOwnerAndMode(int fd, const struct stat& file) {
    struct stat made;
    if (fstat(fd, &made) != 0) return false;
    if (made.st_uid != file.st_uid) {
        if (fchown(fd, file.st_uid, file.st_gid) != 0) return false;
    } else if (made.st_gid != file.st_gid) {
        (void)fchown(fd, static_cast<uid_t>(-1), file.st_gid);
    }
    return fchmod(fd, file.st_mode & 07777) == 0;
}

// Flushes a finished rename to disk; the new file is already in place if this fails.
void SyncDirectory(const std::string& dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

FileRewrite::~FileRewrite() { Discard(); }

bool FileRewrite::Begin(const std::string& path) {
    Discard();
    std::string name;
    SplitPath(path, dir_, name);
    if (name.empty()) return false;
    path_ = path;

    struct stat status;
    int fd = OpenLocked(path, status);
    if (fd < 0) return false;
    current_ = fdopen(fd, "rb");
    if (!current_) {
        close(fd);
        return false;
    }
    // The name pattern's fixed part: "NAME.tmp." for the file NAME.
    const std::string prefix = name + ".tmp.";
    RemoveLeftovers(dir_, prefix);

    std::string pattern = dir_ + "/" + prefix + std::string(kRandomLength, 'X');
    int tempFd = mkostemp(&pattern[0], O_CLOEXEC);
    if (tempFd < 0) {
        Discard();
        return false;
    }
    temporary_ = pattern;
    replacement_ = fdopen(tempFd, "wb");
    if (!replacement_) close(tempFd);
    if (!replacement_ || !TakeOwnerAndMode(tempFd, status)) {
        Discard();
        return false;
    }
    return true;
}

bool FileRewrite::Commit() {
    if (!replacement_) return false;
    bool ok = std::fflush(replacement_) == 0 && fsync(fileno(replacement_)) == 0;
    ok = std::fclose(replacement_) == 0 && ok;
    replacement_ = nullptr;
    ok = ok && std::rename(temporary_.c_str(), path_.c_str()) == 0;
    if (!ok) {
        Discard();
        return false;
    }
    temporary_.clear();
    SyncDirectory(dir_);
    Discard();
    return true;
}

void FileRewrite::Discard() {
    if (replacement_) std::fclose(replacement_);
    replacement_ = nullptr;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
    if (current_) std::fclose(current_);
    current_ = nullptr;
}
