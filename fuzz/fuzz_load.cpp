// Fuzzes Load with arbitrary text and delimiters into the fixed table of every column
// type. Input: one byte whose low two bits give the number of delimiter bytes (1 to 4),
// those bytes (NUL bytes among them are dropped), then the text. After the load the
// table is exported and walked. Besides staying in bounds, the counts must agree: a
// load adds as many records as it reports, and an export writes every present record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "db/database.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const std::string text = FuzzPath("load.txt");
    static const std::string exported = FuzzPath("load-export.txt");
    if (size == 0) return 0;
    const size_t count = 1 + (bytes[0] & 3);
    if (size < 1 + count) return 0;
    std::string delimiters;
    for (size_t i = 1; i <= count; ++i)
        if (bytes[i]) delimiters += static_cast<char>(bytes[i]);
    if (delimiters.empty()) delimiters = ",";
    if (!WriteFuzzFile(text, bytes + 1 + count, size - 1 - count)) return 0;

    DATABASE db(FreshMixedTable("load.db").c_str());
    const long before = db.GetNumberOfActiveRecords();
    const long loaded = db.Load(text.c_str(), delimiters.c_str());
    const long present = db.GetNumberOfActiveRecords();
    if (loaded >= 0)
        Require(present == before + loaded, "Load reported another count than it added");
    else
        Require(present == before, "a failed Load appended records");

    const std::string delimiter(1, delimiters[0]);
    Require(db.Export(exported.c_str(), 1, delimiter.c_str()) == present,
            "Export wrote another number of lines than there are records");
    long walked = 0;
    for (void* p = db.QueryGetFirst(nullptr); p; p = db.QueryGetNext(nullptr)) ++walked;
    Require(walked == present, "the walk missed loaded records");
    return 0;
}
