/*
 * Makes a uniquely named directory with mkdtemp; path_ stays empty if that fails.
 */
#include "reminders/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>

TempDir::TempDir() {
    char pattern[] = "/tmp/tocsinet_testXXXXXX";
    if (mkdtemp(pattern)) path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}
