// Fuzzes query statements, query kinds and update statements on the fixed table of every
// column type. Input: one flag byte (bits 0-1 the query kind, bit 2 case-sensitive
// comparisons, bit 3 a reset before the query), then the query statement, a NUL, and the
// update statement. The update statement's column is also sorted by. Besides staying in
// bounds, the store must keep its counts: a walk visits as many records as the query
// reported, and a sort keeps them all and puts them in ascending order.
#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "db/database.h"
#include "fuzz_files.h"

namespace {

long CountWalk(DATABASE& db) {
    long count = 0;
    for (void* p = db.QueryGetFirst(nullptr); p; p = db.QueryGetNext(nullptr)) ++count;
    return count;
}

bool FindColumn(DATABASE& db, const char* name, COLUMN_ENTRY* column) {
    for (int i = 0; db.GetColumnInfo(i, column) == 0; ++i)
        if (strncmp(column->Name, name, sizeof column->Name) == 0) return true;
    return false;
}

// -1, 0 or 1 as a sorts before, with or after b; 0 too for the types whose order is not
// checked here (floats, where NaN has no place, and times).
int Order(const COLUMN_ENTRY& column, const char* a, const char* b) {
    auto number = [&](const char* p) -> int32_t {
        switch (column.Type) {
            case DB_CHAR: return static_cast<int8_t>(*p);
            case DB_SHORT: {
                int16_t v;
                memcpy(&v, p, sizeof v);
                return v;
            }
            case DB_LONG:
            case DB_DATE: {
                int32_t v;
                memcpy(&v, p, sizeof v);
                return v;
            }
            default: return 0;
        }
    };
    if (column.Type == DB_STRING) {
        const std::string x(a, strnlen(a, column.Length)), y(b, strnlen(b, column.Length));
        const int c = strcasecmp(x.c_str(), y.c_str());
        return (c > 0) - (c < 0);
    }
    const int32_t x = number(a), y = number(b);
    return (x > y) - (x < y);
}

void CheckSorted(DATABASE& db, const char* name, long expected) {
    COLUMN_ENTRY column;
    Require(FindColumn(db, name, &column), "SortBy accepted a column that does not exist");
    std::string previous;
    long count = 0;
    for (const char* p = static_cast<const char*>(db.QueryGetFirst(nullptr)); p;
         p = static_cast<const char*>(db.QueryGetNext(nullptr))) {
        const std::string key(p + column.Offset, static_cast<size_t>(column.Length));
        Require(count == 0 || Order(column, previous.data(), key.data()) <= 0,
                "the sorted walk is not in ascending order");
        previous = key;
        ++count;
    }
    Require(count == expected, "sorting lost or added records");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size == 0) return 0;
    const int flags = bytes[0];
    const std::string rest(reinterpret_cast<const char*>(bytes + 1), size - 1);
    const std::string query = rest.substr(0, rest.find('\0'));
    const std::string update =
        query.size() < rest.size() ? std::string(rest.c_str() + query.size() + 1) : std::string();

    DATABASE db(FreshMixedTable("query.db").c_str());
    db.SetCaseSensitivity(flags & 4 ? 1 : 0);
    if (flags & 8) db.QueryReset();
    const long selected = db.Query(query.c_str(), (flags & 3) % 3);
    if (selected >= 0) Require(CountWalk(db) == selected, "the walk and the query disagree");
    db.QueryRefresh();

    db.QueryUpdate(update.c_str());
    char name[DATABASE::QueryPartSize], op[DATABASE::QueryPartSize], value[DATABASE::QueryPartSize];
    if (db.ParseQueryStatement(update.c_str(), name, op, value) == 0) {
        const long before = CountWalk(db);
        if (db.SortBy(name, 0) == 0) CheckSorted(db, name, before);
        db.Query(query.c_str(), QUERY_AND);
    }
    db.GetLastError(nullptr);
    return 0;
}
