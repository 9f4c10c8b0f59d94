// The file calls that Compress makes, and the positioned write that every write of the
// store goes through, gathered in one table so that a test can make any single call fail
// and check that the database survives. Every call returns 0 on success and -1 with
// errno set on failure; CreateUnique returns a file descriptor or -1.
#pragma once

#include <sys/uio.h>

#include <cstddef>
#include <cstdint>

// Characters that CreateUnique and LinkUnique put in place of the template's XXXXXX.
constexpr int UNIQUE_SUFFIX_LENGTH = 6;

struct FILE_OPS {
    // Creates a new file for writing from pathTemplate, whose last six characters are
    // "XXXXXX" and are replaced with a suffix that makes the name new: exclusive creation,
    // no symbolic link followed, permission bits 0600.
    int (*CreateUnique)(char* pathTemplate);
    // Gives the open file the owner, group and permission bits (mode & 07777) named.
    int (*Own)(int fd, unsigned owner, unsigned group, unsigned mode);
    // Writes every byte of the count parts at position (the parts are used up).
    int (*Write)(int fd, iovec* parts, int count, int64_t position);
    int (*Sync)(int fd);
    int (*Close)(int fd);
    int (*Rename)(const char* from, const char* to);
    // Makes a new hard link to existing at pathTemplate (as for CreateUnique); an entry
    // that exists is never replaced.
    int (*LinkUnique)(const char* existing, char* pathTemplate);
    int (*Remove)(const char* path);
    // Makes the directory's entries durable; a file system that cannot sync a
    // directory counts as success.
    int (*SyncDirectory)(const char* path);
};

// The calls of the operating system.
extern const FILE_OPS SystemFileOps;

// The table in force; SystemFileOps unless a test installed another.
const FILE_OPS& GetFileOps();

// GetFileOps().Write of one buffer.
int WriteAt(int fd, const void* data, size_t size, int64_t position);

// Installs ops (null for SystemFileOps) and returns the table that was in force.
const FILE_OPS* SetFileOps(const FILE_OPS* ops);

// Whether name is stem followed by exactly UNIQUE_SUFFIX_LENGTH suffix characters, as
// CreateUnique and LinkUnique make them from the template stem + "XXXXXX".
bool HasUniqueSuffix(const char* name, const char* stem);
