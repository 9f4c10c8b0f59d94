// The file calls that Compress makes, and the positioned write that every write of the
// store goes through, gathered in one table so that a test can make any single call fail
// and check that the database survives. Every call returns 0 on success and -1 with
// errno set on failure; Create returns a file descriptor or -1.
#pragma once

#include <sys/uio.h>

#include <cstddef>
#include <cstdint>

struct FILE_OPS {
    // Creates or truncates path for writing, with exactly the permission bits mode; a
    // file it cannot give them is removed again.
    int (*Create)(const char* path, unsigned mode);
    // Writes every byte of the count parts at position (the parts are used up).
    int (*Write)(int fd, iovec* parts, int count, int64_t position);
    int (*Sync)(int fd);
    int (*Close)(int fd);
    int (*Rename)(const char* from, const char* to);
    int (*Link)(const char* existing, const char* newName);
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
