// tocsinet-db export: records as delimited text lines, to a file or standard output.
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tools/argument_values.h"
#include "tools/command.h"
#include "tools/query_options.h"
#include "tools/tool_output.h"

namespace {

// Copies the file at path to standard output; false when a read or a write fails.
bool CopyToStandardOutput(const char* path) {
    FILE* in = std::fopen(path, "rb");
    if (!in) return false;
    char buffer[8192];
    bool ok = true;
    size_t got;
    while (ok && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        ok = std::fwrite(buffer, 1, got, stdout) == got;
    }
    ok = ok && !std::ferror(in) && std::fflush(stdout) == 0;
    std::fclose(in);
    return ok;
}

// The store's Export writes to a path: standard output goes through a temporary file,
// which works whatever stdout is (a terminal, a pipe, a file opened for appending).
int ExportToStandardOutput(DATABASE* database, int all, const char* delimiter) {
    const char* tmpdir = std::getenv("TMPDIR");
    std::string path = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/tocsinet-db-XXXXXX";
    int fd = mkstemp(path.data());
    if (fd < 0) return ToolError("cannot create a temporary file in " + path);
    close(fd);
    int status = EXIT_OK;
    if (database->Export(path.c_str(), all, delimiter) < 0) {
        status = StoreError(database);
    } else if (!CopyToStandardOutput(path.c_str())) {
        status = ToolError("cannot write the export to standard output");
    }
    std::remove(path.c_str());
    return status;
}

int RunExport(const Command& command, const CommandLine& line) {
    std::string error;
    if (!CheckQueryOptions(line, &error)) return UsageError(command, error);
    const std::string* delimiter = line.Value("delimiter");
    if (delimiter && delimiter->empty()) return UsageError(command, "the delimiter is empty");
    long byteFormat = 0;
    const std::string* byteFormatText = line.Value("byte-format");
    if (byteFormatText && !ParseInteger(*byteFormatText, 1, 2, &byteFormat)) {
        return UsageError(command, "--byte-format is 1 (characters) or 2 (numbers)");
    }

    // Export creates its file afresh: aimed at the store file it would empty it.
    const std::string* out = line.Value("out");
    std::error_code unknown;
    if (out && std::filesystem::equivalent(line.positional[0], *out, unknown)) {
        return UsageError(command, "--out names FILE itself");
    }

    DATABASE database;
    if (!OpenStore(&database, line.positional[0])) return EXIT_STORE_ERROR;
    if (byteFormatText) database.SetByteOutputFormat(static_cast<int>(byteFormat));
    if (line.Has("case-sensitive")) database.SetCaseSensitivity(1);
    int queries = RunQueryOptions(&database, line);
    if (queries < 0) return StoreError(&database);
    const std::string* sort = line.Value("sort");
    if (sort && database.SortBy(sort->c_str(), 0) != 0) return StoreError(&database);

    // Without a selection every present record, in record-number order; with one the
    // result set, in cursor order.
    int all = queries == 0 && !sort ? 1 : 0;
    const char* text = delimiter ? delimiter->c_str() : ",";
    if (!out) return ExportToStandardOutput(&database, all, text);
    return PrintCount(&database, database.Export(out->c_str(), all, text));
}

}  // namespace

const Command kExportCommand = {
    "export",
    "  tocsinet-db export FILE [--out PATH] [--delimiter D] [--byte-format N]\n"
    "                     [--case-sensitive] [--where STMT] [--and STMT] [--or STMT]...\n"
    "                     [--sort COLUMN]\n"
    "Writes records as text lines, each field followed by the delimiter.\n"
    "  --out PATH          write to PATH and print the number of lines (default:\n"
    "                      the lines go to standard output)\n"
    "  --delimiter D       text after every field (default \",\")\n"
    "  --byte-format N     char columns as 1 characters, 2 numbers (default 2)\n"
    "  --case-sensitive    string comparisons of the queries respect case\n"
    "  --where/--and/--or  queries \"COLUMN OP VALUE\" run in command-line order as a\n"
    "                      new, narrowing and widening query\n"
    "  --sort COLUMN       sort the selection by COLUMN, ascending\n"
    "Without queries and --sort every present record is written in record-number\n"
    "order; with them the selection in its order.\n",
    WithQueryOptions({{"out", true},
                      {"delimiter", true},
                      {"byte-format", true},
                      {"case-sensitive", false},
                      {"sort", true}}),
    1,
    1,
    RunExport,
};
