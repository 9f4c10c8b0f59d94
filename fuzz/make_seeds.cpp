// Writes the seed corpora of the three harnesses below the directory given (fuzz/corpus):
// open_walk/ valid database files (reminders, the fixed table of every type, an empty
// and a truncated one), query/ statement triples, load/ delimiters and load texts.
// Usage: fuzz_make_seeds fuzz/corpus
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "db/database.h"
#include "fuzz_files.h"
#include "reminder_rows.h"

namespace fs = std::filesystem;

namespace {

bool Write(const fs::path& path, const std::string& bytes) {
    return WriteFuzzFile(path.string(), reinterpret_cast<const uint8_t*>(bytes.data()),
                         bytes.size());
}

// One path serves several states in turn: a file created with no rows is renamed to empty.db, then
// a twelve-row file takes its place, is edited, and gives the bytes for truncated.db. The first
// failing step ends the function.
bool DatabaseSeeds(const fs::path& dir) {
    const fs::path reminders = dir / "reminders.db";
    const std::vector<REMINDER_DATA> rows = MakeReminders(12);
    fs::remove(reminders);
    if (CreateReminderFile(reminders.string().c_str(), rows.data(), 0) != 0) return false;
    fs::rename(reminders, dir / "empty.db");
    if (CreateReminderFile(reminders.string().c_str(), rows.data(), 12) != 0) return false;
    {
        // The block destroys db before its file is read back below, so the bytes are not taken
        // while this DATABASE is still open.
        DATABASE db(reminders.string().c_str());
        if (db.Delete(3) != 0 || db.Delete(7) != 0 || db.Lock(5) != 0) return false;
    }
    const std::string bytes = ReadFuzzFile(reminders.string());
    // Keeps at most 316 + 556 + 60 = 932 bytes. On a shorter file substr returns all of it without
    // failing, so the cut depends on the twelve-row file being longer than that.
    if (!Write(dir / "truncated.db", bytes.substr(0, 316 + 4 * 139 + 60))) return false;
    fs::remove(dir / "mixed.db");
    return CreateMixedTable((dir / "mixed.db").string().c_str()) == 0;
}

bool QuerySeeds(const fs::path& dir) {
    struct Seed {
        const char* name;
        char flags;
        const char* query;
        const char* update;
    };
    const Seed seeds[] = {
        {"string-equal", 0, "Note = buy milk", "Total + 5"},
        {"contains-case", 4, "Note CONTAINS MIL", "Note = changed"},
        {"contains-utf8", 0, "Note contains \xc3\xa9", "Note + x"},
        {"and-long", 1 | 8, "Total > 0", "Count * 3"},
        {"or-float", 2 | 8, "Price <= 0.1", "Price / 2"},
        {"date", 0, "Day >= 20000301", "Day + 256"},
        {"time", 0, "At < 120000", "At - 1"},
        {"char-divide-zero", 0, "Letter != 65", "Letter / 0"},
        {"empty-query", 1, "", "Day = 131329"},
        {"bad-column", 0, "note = 1", "Count"},
        {"bad-operator", 0, "Count EQ 1", "Count == 1"},
        {"long-value", 0,
         "Note = a value far longer than thirty-one characters and a statement longer than the "
         "hundred and twenty-seven characters that the work buffers hold",
         "Note = another value far longer than a column of sixteen bytes holds"},
    };
    for (const Seed& s : seeds) {
        // Flag byte, query, NUL, update: string-equal becomes 1 + 15 + 1 + 9 = 26 bytes. No NUL
        // follows the update, which ends with the file.
        std::string bytes(1, s.flags);
        bytes += s.query;
        // Appended as a char: a string literal holding only NUL would count as empty and leave
        // query and update unseparated.
        bytes += '\0';
        bytes += s.update;
        if (!Write(dir / s.name, bytes)) return false;
    }
    return true;
}

bool LoadSeeds(const fs::path& dir) {
    // The first byte is the number of delimiters less one, then the delimiters.
    const std::string commaNewline = std::string(1, 1) + ",\n";
    const std::string tabNewline = std::string(1, 1) + "\t\n";
    const std::string comma = std::string(1, 0) + ",";
    // The rows cover an empty line, a blank first field, the lowest 16-bit and highest 32-bit
    // signed values, a leap day and UTF-8 text. Each full row has seven fields, each followed by a
    // comma.
    const std::string lines =
        "pear,A,12,-5,3.25,20000305,093000,\n"
        "\n"
        " ,z,-32768,2147483647,-0.5,19991231,235959,\n"
        "caf\xc3\xa9,9,1,2,3,20040229,120000,\n";
    if (!Write(dir / "comma", commaNewline + lines) ||
        !Write(dir / "tab", tabNewline + "tab\tT\t7\t8\t9.99\t20300115\t010101\t\n") ||
        !Write(dir / "newline-kept", comma + "kept,k,1,2,3,20000101,000000,\n") ||
        !Write(dir / "too-many-fields", commaNewline + "a,b,1,2,3,20000101,000000,extra,\n"))
        return false;
    // An export of the fixed table, read back as it was written.
    const std::string table = FuzzPath("seed-table.db"), text = FuzzPath("seed-export.txt");
    // The table and its export are written at FuzzPath names. The seed itself is the export with
    // three bytes put before it: 1, a semicolon and a newline.
    if (CreateMixedTable(table.c_str()) != 0) return false;
    DATABASE db(table.c_str());
    if (db.Export(text.c_str(), 1, ";") < 0) return false;
    return Write(dir / "export", std::string(1, 1) + ";\n" + ReadFuzzFile(text));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIRECTORY\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    // Made before the seeds are written; directories that already exist are no error.
    for (const char* harness : {"open_walk", "query", "load"})
        fs::create_directories(root / harness);
    if (!DatabaseSeeds(root / "open_walk") || !QuerySeeds(root / "query") ||
        !LoadSeeds(root / "load")) {
        std::fprintf(stderr, "%s: a seed could not be written\n", argv[0]);
        return 1;
    }
    return 0;
}
