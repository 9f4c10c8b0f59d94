// SYNC_LEDGER: the side table that ties each synced reminder to its calendar item. One
// entry per reminder: the item's UID, the reminder's record number and the identity of
// the reminders file (device and inode) it was seen in, the reminder's content at the
// last sync, and the hash of its item file then. Compress gives the reminders file a new
// inode and new record numbers, so entries of another file are matched by content alone,
// never by number: an entry that matches no reminder is dropped, never misapplied.
//
// The table is a record store file ("NAME.sync.db", 0600), replaced whole by Save: a new
// file beside it, synced, renamed over it.
#pragma once

#include <string>
#include <vector>

#include "reminders/reminder_data.h"

constexpr int LEDGER_UID_SIZE = 256;  // a UID of at most 255 bytes
constexpr int LEDGER_FILE_ID_SIZE = 48;
constexpr int LEDGER_HASH_SIZE = 24;

struct LEDGER_ENTRY {
    std::string Uid;
    long Record = -1;
    std::string FileId;    // FileIdOf the reminders file
    std::string ItemHash;  // ItemTextHash of the item file at the last sync
    REMINDER_DATA Reminder{};
};

// "device:inode" of the file at path, "" when it cannot be had.
std::string FileIdOf(const std::string& path);

// Reads every entry; a missing file is an empty ledger. False when the file is there but
// is not a ledger or cannot be read.
bool LoadLedger(const std::string& path, std::vector<LEDGER_ENTRY>* entries);

// Replaces the ledger with entries. False, the old ledger as it was, on failure.
bool SaveLedger(const std::string& path, const std::vector<LEDGER_ENTRY>& entries);
