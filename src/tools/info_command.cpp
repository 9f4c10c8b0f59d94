// tocsinet-db info: the header and the column table of a store file.
#include <cstdio>

#include "tools/column_args.h"
#include "tools/command.h"
#include "tools/tool_output.h"

namespace {

int RunInfo(const Command&, const CommandLine& line) {
    DATABASE database;
    // OpenStore has already printed the reason, so only the status is left to return.
    if (!OpenStore(&database, line.positional[0])) return EXIT_STORE_ERROR;
    DATABASE_HEADER header;
    database.GetHeaderInfo(&header);

    // Texts of the file are printed within their fields, whether or not they end there.
    std::printf("version: %g\n", static_cast<double>(header.Version));
    std::printf("description: %.*s\n", static_cast<int>(sizeof header.Description),
                header.Description);
    // The casts to long make the arguments match %ld whatever integer width the header fields
    // have.
    std::printf("records: %ld\n", static_cast<long>(header.NumberOfRecords));
    std::printf("deleted records: %ld\n", static_cast<long>(header.NumberOfDeletedRecords));
    std::printf("active records: %ld\n", database.GetNumberOfActiveRecords());
    std::printf("columns: %d\n", header.NumberOfColumns);
    std::printf("record size: %d\n", header.RecordSize);
    // Computed, not read from a field: the records start after the header and one COLUMN_ENTRY per
    // column, so a store with 3 columns gives the header's size plus three entry sizes. A change
    // to the file layout has to be followed here.
    std::printf("data offset: %ld\n",
                static_cast<long>(sizeof(DATABASE_HEADER)) +
                    static_cast<long>(sizeof(COLUMN_ENTRY)) * header.NumberOfColumns);
    std::printf("reserved: %ld\n", static_cast<long>(header.Reserved));
    for (int i = 0; i < header.NumberOfColumns; ++i) {
        COLUMN_ENTRY column;
        // A column that cannot be read ends the command with status 1; the lines printed before it
        // stay on standard output.
        if (database.GetColumnInfo(i, &column) != 0) return StoreError(&database);
        std::printf("column %d: name=%.*s type=%s length=%d offset=%d decimals=%ld\n", i,
                    static_cast<int>(sizeof column.Name), column.Name, ColumnTypeName(column.Type),
                    column.Length, column.Offset, static_cast<long>(column.Decimals));
    }
    return EXIT_OK;
}

}  // namespace

const Command kInfoCommand = {
    "info",
    "  tocsinet-db info FILE\n"
    "Prints the file's header and column table as \"key: value\" lines.\n",
    {},
    1,
    1,
    RunInfo,
};
