// FileRewrite: replaces an existing file with new content in one step, one writer at a
// time. Begin takes an exclusive lock on the file (waiting for other writers, and
// following the file when one of them has just replaced it), so what is read from
// Current() is the file as it is now and stays so until the end. The new content goes to
// Replacement(), a temporary "NAME.tmp.XXXXXX" beside the file made with exclusive
// creation (never a planted file or link) and given the file's owner and mode; Commit
// syncs it and renames it over the file. Without Commit, or when anything fails, the file
// stays as it was and the temporary is removed. Temporaries of the same file left by an
// interrupted run (regular files of ours with that pattern) are removed by Begin, under
// the lock, when no live writer can own one.
#pragma once

#include <cstdio>
#include <string>

class FileRewrite {
public:
    FileRewrite() = default;
    ~FileRewrite();
    FileRewrite(const FileRewrite&) = delete;
    FileRewrite& operator=(const FileRewrite&) = delete;

    // False when path is not an existing regular file, or the lock, the temporary or its
    // owner and mode cannot be had.
    bool Begin(const std::string& path);
    FILE* Current() const { return current_; }
    FILE* Replacement() const { return replacement_; }
    // Flushes and syncs the replacement and renames it over the file. False on any error,
    // which leaves the file as it was.
    bool Commit();

private:
    void Discard();

    std::string path_;
    std::string dir_;
    std::string temporary_;
    FILE* current_ = nullptr;      // the file, read-only; holds the lock while open
    FILE* replacement_ = nullptr;  // the temporary, until Commit closes it
};
