// INI_FILE: reads and writes single values of a settings file made of "[section]"
// headers and "key=value" lines. Every call opens the file, does one lookup or one
// rewrite and closes it again; nothing is cached. Lines and paths may be of any length.
// Keys and section names match exactly and case-sensitively; values lose trailing blanks
// and newlines. A rewrite goes through a temporary file beside the settings file and
// replaces it in one step, so a failed write leaves the file exactly as it was; writing
// never creates a missing file.
#pragma once

#include "util/rgb_color.h"

#include <cstddef>
#include <string>

class INI_FILE {
public:
    explicit INI_FILE(const char* path);

    // The value, or the default when the file, the section or the key is missing.
    std::string ReadString(const char* section, const char* key, const char* defaultText) const;
    // The same into out (outSize bytes, always NUL-terminated, cut to fit).
    void ReadString(const char* section, const char* key, const char* defaultText, char* out,
                    size_t outSize) const;
    // The value as a base-10 integer (at most 15 characters are read); an empty or
    // non-numeric value gives 0, values beyond int's range give its limits.
    int ReadInt(const char* section, const char* key, int defaultValue) const;
    // The value as "red green blue" decimal numbers, each taken modulo 256; alpha is 255.
    // Components missing from the value keep those of the default.
    rgb_color ReadColor(const char* section, const char* key, rgb_color defaultValue) const;

    // Replace the key's first entry in the section, or add it at the section's end (before
    // the next section header), or append the section with the entry. 0 on success, 1 on
    // failure (missing file, text holding a line feed, any I/O error).
    //
    // Writers take turns through a lock on the settings file, so two writes at once both
    // land. The temporary file is "NAME.tmp.XXXXXX" beside the settings file NAME, made
    // with exclusive creation (a planted file or link of that name is never opened), and
    // gets the settings file's owner and mode before it replaces it. Temporaries of this
    // settings file left by an interrupted write are removed.
    int WriteString(const char* section, const char* key, const char* text);
    int WriteInt(const char* section, const char* key, int value);
    int WriteColor(const char* section, const char* key, rgb_color value);

private:
    std::string Path;
};
