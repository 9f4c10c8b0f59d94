// INI_FILE: reads and writes single values of a settings file made of "[section]"
// headers and "key=value" lines. Every call opens the file, does one lookup or one
// rewrite and closes it again; nothing is cached. Lines are handled in pieces of at most
// 127 characters. Keys and section names match exactly and case-sensitively; values lose
// trailing blanks and newlines. A rewrite goes through a temporary file beside the
// settings file and replaces it in one step, so a failed write leaves the file exactly as
// it was; writing never creates a missing file. A path that does not fit in Path (127
// characters) is refused: reads give their defaults and writes fail.
#pragma once

#include "util/rgb_color.h"

#include <cstddef>

constexpr int INI_PATH_SIZE = 128;

class INI_FILE {
public:
    explicit INI_FILE(const char* path);

    // Copies the value into out (outSize bytes, always NUL-terminated, cut to fit), or the
    // default when the file, the section or the key is missing.
    void ReadString(const char* section, const char* key, const char* defaultText, char* out,
                    size_t outSize);
    // The value as a base-10 integer (at most 15 characters are read); an empty or
    // non-numeric value gives 0, values beyond int's range give its limits.
    int ReadInt(const char* section, const char* key, int defaultValue);
    // The value as "red green blue" decimal numbers, each taken modulo 256; alpha is 255.
    // Components missing from the value keep those of the default.
    rgb_color ReadColor(const char* section, const char* key, rgb_color defaultValue);

    // Replace the key's first entry in the section, or add it at the section's end (before
    // the next section header), or append the section with the entry. 0 on success, 1 on
    // failure (missing file, text holding a line feed, any I/O error).
    int WriteString(const char* section, const char* key, const char* text);
    int WriteInt(const char* section, const char* key, int value);
    int WriteColor(const char* section, const char* key, rgb_color value);

private:
    char Path[INI_PATH_SIZE];
};
