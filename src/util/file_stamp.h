// FileStamp: what identifies one state of a file on disk (device, inode, size, last
// modification). Two stamps differ when the file was written, replaced or removed in
// between, which lets a long-running reader notice changes made by other programs.
#pragma once

#include <sys/types.h>

#include <ctime>

struct FileStamp {
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = -1;  // -1: the file did not exist
    struct timespec Modified = {};
};

// The stamp of the file at path now; a missing file gives the default stamp.
FileStamp GetFileStamp(const char* path);

bool operator==(const FileStamp& a, const FileStamp& b);
