// Splitting a file path into directory, name and extension, and joining them again.
// Paths use "/" as separator. Every output buffer comes with its size; a part that
// does not fit is never cut: the call fails and leaves empty texts instead, so a
// caller never builds a wrong path from a shortened one.
#pragma once

#include <cstddef>

// Splits path into dir (what lies before the last "/"), fname and ext (the last
// component split at its last "."; ext without the dot).
// - "/boot/home/Tocsinet.db" gives "/boot/home", "Tocsinet", "db";
// - "/x.db" gives "", "x", "db" (the "/" is the first character);
// - "/home/u/.db" gives "/home/u", "", "db";
// - a path without "/" lies in the current directory: "x.db" gives ".", "x", "db",
//   so that _makepath builds "./x.new" and not a path below "/";
// - a last component without "." has no extension: fname is the whole component and
//   ext is "".
// Returns 0, or -1 with dir, fname and ext all "" when a part does not fit its buffer.
int _splitpath(const char* path, char* dir, size_t dirSize, char* fname, size_t fnameSize,
               char* ext, size_t extSize);

// Joins dir, fname and ext into out as "dir/fname.ext", or "dir/fname" when ext is empty;
// an empty dir gives a path that starts with "/" directly. Returns 0, or -1 with out ""
// when the path does not fit in outSize bytes.
int _makepath(char* out, size_t outSize, const char* dir, const char* fname, const char* ext);
