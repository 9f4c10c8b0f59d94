/*
 * Takes a file's identity from one stat call, which follows links, and compares two such readings.
 */
#include "util/file_stamp.h"

#include <sys/stat.h>

FileStamp GetFileStamp(const char* path) {
    FileStamp stamp;
    struct stat info;
    // Any stat failure, not just a missing file, ends here with Size -1.
    if (stat(path, &info) != 0) return stamp;
    stamp.Device = info.st_dev;
    stamp.Inode = info.st_ino;
    stamp.Size = info.st_size;
    stamp.Modified = info.st_mtim;
    return stamp;
}

bool operator==(const FileStamp& a, const FileStamp& b) {
    return a.Device == b.Device && a.Inode == b.Inode && a.Size == b.Size &&
           a.Modified.tv_sec == b.Modified.tv_sec && a.Modified.tv_nsec == b.Modified.tv_nsec;
}
