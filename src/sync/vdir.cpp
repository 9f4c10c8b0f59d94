/*
 * Lists the .ics names of a folder in sorted order, and from that list either reads the items or
 * tells whether there are any. The sort makes the outcome repeatable: of two files with one UID,
 * the first by name gives the item. While reading, a file passes checks of type, size, content and
 * UID in turn, and the first one it fails ends its turn but not the scan.
 */
#include "sync/vdir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <set>

#include "util/private_files.h"

namespace {

// The size test asks for a character before the suffix, so ".ics" alone is no item, and neither is
// a hidden name such as ".a.ics".
bool IsItemFileName(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".ics") == 0 && name[0] != '.';
}

// The names ending in ".ics" in folder, sorted; false when the folder cannot be read.
bool ItemFileNames(const std::string& folder, std::vector<std::string>* names) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    while (struct dirent* entry = readdir(dir)) {
        if (IsItemFileName(entry->d_name)) names->push_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names->begin(), names->end());
    return true;
}

}  // namespace

std::string ItemTextHash(const std::string& text) {
    uint64_t hash = 14695981039346656037ull;
    // The loop reads unsigned bytes so that values above 0x7f are not sign-extended into the upper
    // bits of the hash. The product wraps modulo 2^64.
    for (unsigned char byte : text) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

std::string VdirFileName(const std::string& uid) {
    std::string name = uid;
    for (char& c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '@' || c == '.' || c == '_' || c == '-';
        if (!plain) c = '_';
    }
    // A leading dot would hide the file from IsItemFileName. A uid of ".." becomes "_...ics" and
    // an empty one "_.ics".
    if (name.empty() || name[0] == '.') name.insert(name.begin(), '_');
    return name + ".ics";
}

bool ReadVdir(const std::string& folder, std::vector<VDIR_ITEM>* items,
              std::vector<std::string>* problems) {
    items->clear();
    std::vector<std::string> names;
    if (!ItemFileNames(folder, &names)) return false;

    std::set<std::string> uids;
    for (const std::string& name : names) {
        std::string path = folder + "/" + name, text, error;
        struct stat info;
        // lstat judges a link itself and not its target, so links are skipped here without a
        // problem line, as is a file that has gone since the listing.
        if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (!ReadPrivateFile(path, VDIR_ITEM_MAX_BYTES, &text)) {
            problems->push_back(name + " cannot be read or is larger than 1 MiB");
            continue;
        }
        std::vector<CalendarItem> found;
        if (!ReadCalendarText(text, &found, &error) || found.empty()) {
            problems->push_back(name + " holds no calendar item");
            continue;
        }
        // The insert runs only for a UID that is not empty, and it fails when an earlier file gave
        // the same one.
        if (found[0].uid.empty() || !uids.insert(found[0].uid).second) {
            problems->push_back(
                name + (found[0].uid.empty() ? " holds an item without UID" : " repeats a UID"));
            continue;
        }
        VDIR_ITEM item;
        item.FileName = name;
        item.Hash = ItemTextHash(text);
        item.Modified = info.st_mtime;
        item.Item = std::move(found[0]);
        items->push_back(std::move(item));
    }
    return true;
}

bool VdirIsEmpty(const std::string& folder) {
    std::vector<std::string> names;
    // An unreadable folder gives false, the same answer as a folder with items, so a failure is
    // not taken for emptiness.
    if (!ItemFileNames(folder, &names)) return false;
    for (const std::string& name : names) {
        struct stat info;
        if (lstat((folder + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) return false;
    }
    return true;
}

bool WriteVdirItem(const std::string& folder, const std::string& fileName,
                   const std::string& text) {
    return WritePrivateFile(folder + "/" + fileName, text);
}

bool RemoveVdirItem(const std::string& folder, const std::string& fileName) {
    return unlink((folder + "/" + fileName).c_str()) == 0;
}
