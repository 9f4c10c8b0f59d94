/*
 * Cuts a path at its last slash and the last dot after it, and joins such parts again with
 * snprintf. Both directions measure before accepting a result, so a part that is too long empties
 * the outputs instead of being shortened.
 */
#include "util/path_helpers.h"

#include <cstdio>
#include <cstring>

namespace {

// Copies length bytes of text into out as a NUL-terminated text; false when it does not fit.
bool CopyPart(const char* text, size_t length, char* out, size_t outSize) {
    if (length >= outSize) return false;
    std::memcpy(out, text, length);
    out[length] = '\0';
    return true;
}

}  // namespace

int _splitpath(const char* path, char* dir, size_t dirSize, char* fname, size_t fnameSize,
               char* ext, size_t extSize) {
    if (dirSize == 0 || fnameSize == 0 || extSize == 0) return -1;
    dir[0] = fname[0] = ext[0] = '\0';

    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    // Searching from name on keeps a dot in a folder out of it: "/a.b/c" has no extension, and
    // fname is "c".
    const char* dot = std::strrchr(name, '.');
    const char* nameEnd = dot ? dot : name + std::strlen(name);

    bool fits;
    if (slash) {
        // The slash itself is left out, so "/x.db" copies 0 bytes and dir is "".
        fits = CopyPart(path, static_cast<size_t>(slash - path), dir, dirSize);
    } else {
        fits = CopyPart(".", 1, dir, dirSize);
    }
    fits = fits && CopyPart(name, static_cast<size_t>(nameEnd - name), fname, fnameSize);
    if (dot) fits = fits && CopyPart(dot + 1, std::strlen(dot + 1), ext, extSize);
    if (!fits) {
        dir[0] = fname[0] = ext[0] = '\0';
        return -1;
    }
    return 0;
}

int _makepath(char* out, size_t outSize, const char* dir, const char* fname, const char* ext) {
    if (outSize == 0) return -1;
    // An empty ext drops the dot as well, giving "dir/name" rather than "dir/name.".
    int length = ext[0] == '\0' ? std::snprintf(out, outSize, "%s/%s", dir, fname)
                                : std::snprintf(out, outSize, "%s/%s.%s", dir, fname, ext);
    if (length < 0 || static_cast<size_t>(length) >= outSize) {
        out[0] = '\0';
        return -1;
    }
    return 0;
}
