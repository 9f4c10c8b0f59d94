/*
 * Makes the directory with mkdtemp; on failure path_ stays empty and the destructor removes
 * nothing.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tocsinet-test-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) path_ = buffer.data();
}

TempDir::~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}
