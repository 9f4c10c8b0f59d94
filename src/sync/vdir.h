// The vdir: a folder of .ics files, each one VCALENDAR holding one item, named by the
// item's UID when we make it (vdirsyncer names the files it brings from the server). Only
// regular files of ours are read; links and other entries are passed over.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "calendar/calendar_text.h"

// Largest .ics file read; a larger one is passed over with a problem.
constexpr size_t VDIR_ITEM_MAX_BYTES = 1 << 20;

struct VDIR_ITEM {
    std::string FileName;  // within the folder
    std::string Hash;      // ItemTextHash of the file's text
    time_t Modified = 0;   // the file's modification time
    CalendarItem Item;     // the file's first VEVENT or VTODO
};

// Reads every item file of the folder. Files that hold no item, or no UID, or a UID that
// another file has already given, go to problems as one line each and are left alone.
// False when the folder cannot be read.
bool ReadVdir(const std::string& folder, std::vector<VDIR_ITEM>* items,
              std::vector<std::string>* problems);

// True when the folder can be read and holds no item file: every regular .ics file is
// one, read or not (ReadVdir gives each as an item or a problem).
bool VdirIsEmpty(const std::string& folder);

// The hash that tells one state of an item file from another: 16 hex digits of FNV-1a.
std::string ItemTextHash(const std::string& text);

// The file name for a new item of uid: the uid with every character outside
// [A-Za-z0-9@._-] as "_", then ".ics" (a uid of "." or ".." becomes "_" too).
std::string VdirFileName(const std::string& uid);

// Writes or replaces one item file, whole or not at all; removes one.
bool WriteVdirItem(const std::string& folder, const std::string& fileName, const std::string& text);
bool RemoveVdirItem(const std::string& folder, const std::string& fileName);
