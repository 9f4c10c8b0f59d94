// Files and folders of our own that only their owner may read: folders 0700, files 0600,
// written whole or not at all (a temporary beside the file, made with exclusive creation,
// synced and renamed over it), never through a link planted in their place.
#pragma once

#include <string>

// Makes the folder (0700) when it is missing; false when path is anything but a folder
// of ours (a link among them) or cannot be made.
bool MakePrivateFolder(const std::string& path);

// mkdir -p: makes path and its missing parents, each folder made 0700; folders that are
// there are left as they are. False when one cannot be made or path is no folder.
bool MakePrivateFolders(const std::string& path);

// Replaces (or creates) the file at path with text, mode 0600. False, the file as it was,
// on any failure.
bool WritePrivateFile(const std::string& path, const std::string& text);

// The file's text, at most maxBytes; false when it is missing, a link, not a regular
// file, larger, or unreadable.
bool ReadPrivateFile(const std::string& path, size_t maxBytes, std::string* text);

// Writes all size bytes of data to fd (a write cut short by a signal is carried on),
// syncs it to disk and closes fd, which is closed whatever happens. False when any step
// fails: the file then may hold part of data, and the caller removes it.
bool WriteSyncClose(int fd, const char* data, size_t size);
