/*
 * Stores the sync ledger as fixed-size records in a database file and reads it back. Loading and
 * saving share one packed record struct, whose layout must agree with the column table given to
 * the database at creation. Saving never touches the old file until a complete new one has been
 * written, reopened, counted and flushed; a rename then puts it in place. Loading is all or
 * nothing: apart from deleted records, one unreadable record fails the whole load.
 */
#include "sync/sync_ledger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "db/database.h"
#include "db/error_codes.h"
#include "reminders/reminder_message.h"

namespace {

// The record of one entry: its columns lie where these fields are.
#pragma pack(push, 1)
struct LEDGER_RECORD {
    char Uid[LEDGER_UID_SIZE];
    int32_t Record;
    char FileId[LEDGER_FILE_ID_SIZE];
    char ItemHash[LEDGER_HASH_SIZE];
    // Written and read as raw bytes, so the fields of REMINDER_DATA must lie in the order and
    // sizes of the last six columns.
    REMINDER_DATA Reminder;
};
#pragma pack(pop)

constexpr int kColumnCount = 10;
const char* const kDescription = "Tocsinet sync identities";

void GetLedgerColumns(COLUMN_ENTRY columns[kColumnCount]) {
    struct Column {
        const char* name;
        int type;
        int length;
    };
    static const Column kColumns[kColumnCount] = {
        {"Uid", DB_STRING, LEDGER_UID_SIZE},
        {"Record", DB_LONG, 4},
        {"FileId", DB_STRING, LEDGER_FILE_ID_SIZE},
        {"ItemHash", DB_STRING, LEDGER_HASH_SIZE},
        {"Frequency", DB_CHAR, 1},
        {"Message", DB_STRING, REMINDER_MESSAGE_SIZE},
        {"Date", DB_DATE, 4},
        {"Time", DB_TIME, 3},
        {"RepeatDay", DB_CHAR, 1},
        {"LastDayDone", DB_CHAR, 1},
    };
    // Columns lie end to end: Uid at 0, Record at 256, FileId at 260, ItemHash at 308 and
    // Frequency at 332, where Reminder begins. A changed field size must be changed in both the
    // struct and the table.
    int offset = 0;
    for (int i = 0; i < kColumnCount; ++i) {
        std::memset(&columns[i], 0, sizeof columns[i]);
        std::snprintf(columns[i].Name, sizeof columns[i].Name, "%s", kColumns[i].name);
        columns[i].Type = static_cast<int8_t>(kColumns[i].type);
        columns[i].Length = static_cast<int16_t>(kColumns[i].length);
        columns[i].Offset = static_cast<int16_t>(offset);
        offset += kColumns[i].length;
    }
}

// Text too long for the field is cut to size - 1 bytes, so a terminating zero remains; the rest of
// the field is zeroed.
void CopyText(char* out, size_t size, const std::string& text) {
    std::memset(out, 0, size);
    std::memcpy(out, text.data(), std::min(text.size(), size - 1));
}

// The length is bounded by the field, so a stored field without a terminating zero is not read
// past its end.
std::string FieldText(const char* field, size_t size) {
    return std::string(field, strnlen(field, size));
}

}  // namespace

std::string FileIdOf(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return "";
    // Two 64-bit numbers of at most 20 digits and a colon make 41 characters, which fit
    // LEDGER_FILE_ID_SIZE.
    return std::to_string(static_cast<unsigned long long>(info.st_dev)) + ":" +
           std::to_string(static_cast<unsigned long long>(info.st_ino));
}

bool LoadLedger(const std::string& path, std::vector<LEDGER_ENTRY>* entries) {
    entries->clear();
    struct stat info;
    // lstat does not follow a symbolic link, so a link at this path is refused by the next test.
    if (lstat(path.c_str(), &info) != 0) return true;
    if (!S_ISREG(info.st_mode)) return false;
    DATABASE ledger;
    if (ledger.Open(path.c_str()) != 0) return false;
    DATABASE_HEADER header;
    ledger.GetHeaderInfo(&header);
    // The database's record size is one byte more than the struct; any other size means a
    // different layout, which must not be read into it.
    if (header.RecordSize != static_cast<int>(sizeof(LEDGER_RECORD)) + 1) return false;
    for (long record = 0; record < header.NumberOfRecords; ++record) {
        LEDGER_RECORD stored;
        int read = ledger.Read(record, &stored);
        if (read != 1 && ledger.GetLastError(nullptr) != DB_ERROR_READ_DELETED) return false;
        if (read != 1) continue;
        LEDGER_ENTRY entry;
        entry.Uid = FieldText(stored.Uid, sizeof stored.Uid);
        entry.Record = stored.Record;
        entry.FileId = FieldText(stored.FileId, sizeof stored.FileId);
        entry.ItemHash = FieldText(stored.ItemHash, sizeof stored.ItemHash);
        entry.Reminder = stored.Reminder;
        TerminateReminderMessage(&entry.Reminder);
        if (!entry.Uid.empty()) entries->push_back(entry);
    }
    return true;
}

bool SaveLedger(const std::string& path, const std::vector<LEDGER_ENTRY>& entries) {
    std::string temporary = path + ".new.XXXXXX";
    int fd = mkstemp(temporary.data());  // a unique name of ours; Create makes it afresh
    if (fd < 0) return false;
    close(fd);
    unlink(temporary.c_str());
    bool ok;
    {
        // This inner scope destroys the writing object before the file is opened again to be
        // counted.
        DATABASE ledger;
        COLUMN_ENTRY columns[kColumnCount];
        GetLedgerColumns(columns);
        ok = ledger.Create(temporary.c_str(), kDescription, kColumnCount, columns) == 0;
        ledger.SetImmediateHeaderWrite(0);
        for (const LEDGER_ENTRY& entry : entries) {
            if (!ok) break;
            LEDGER_RECORD stored;
            std::memset(&stored, 0, sizeof stored);
            CopyText(stored.Uid, sizeof stored.Uid, entry.Uid);
            stored.Record = static_cast<int32_t>(entry.Record);
            CopyText(stored.FileId, sizeof stored.FileId, entry.FileId);
            CopyText(stored.ItemHash, sizeof stored.ItemHash, entry.ItemHash);
            stored.Reminder = entry.Reminder;
            ok = ledger.Append(&stored) >= 0;
        }
        ok = ok && ledger.SetImmediateHeaderWrite(1) == 0;
    }
    if (ok) {  // every entry reached the file
        DATABASE written;
        ok = written.Open(temporary.c_str()) == 0 &&
             written.GetNumberOfActiveRecords() == static_cast<long>(entries.size());
    }
    if (ok) {
        // The data is flushed before the rename, so that a crash does not leave the ledger's name
        // on a file whose contents never reached the disk.
        int sync = open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        ok = sync >= 0 && fsync(sync) == 0;
        if (sync >= 0) close(sync);
    }
    ok = ok && rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) unlink(temporary.c_str());
    return ok;
}
