/*
 * Opens, writes and closes the file within each call; only a text exactly equal to "CLEAR"
 * truncates it.
 */
#include "util/debug_log.h"

#include <cstdio>
#include <cstring>

int PrintDebugStatement(const char* text, const char* path) {
    bool clear = std::strcmp(text, "CLEAR") == 0;
    FILE* file = std::fopen(path, clear ? "w+" : "a+");
    if (!file) return -1;
    if (!clear) std::fprintf(file, "%s\n", text);
    std::fflush(file);
    std::fclose(file);
    return 0;
}
