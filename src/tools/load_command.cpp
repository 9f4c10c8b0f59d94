// tocsinet-db load: appends the records of a delimited text file.
#include <cstdio>

#include "tools/command.h"
#include "tools/tool_output.h"

namespace {

int RunLoad(const Command& command, const CommandLine& line) {
    const std::string* delimiters = line.Value("delimiters");
    // An option left out gives a null pointer and the default below; an option given with empty
    // text is refused here, before the store is opened.
    if (delimiters && delimiters->empty()) return UsageError(command, "the delimiters are empty");
    DATABASE database;
    if (!OpenStore(&database, line.positional[0])) return EXIT_STORE_ERROR;
    const long count =
        database.Load(line.positional[1].c_str(), delimiters ? delimiters->c_str() : ",\n");
    // PrintCount covers success and also a failure with nothing appended, where the negative count
    // makes it print the store's error. Only a failure after, say, 5 appended lines goes on to the
    // second message below.
    if (count >= 0 || database.GetLoadCount() == 0) return PrintCount(&database, count);
    // The records appended before the failure stay: say how many.
    StoreError(&database);
    std::fprintf(stderr, "tocsinet-db: %ld lines were appended before the failure\n",
                 database.GetLoadCount());
    return EXIT_STORE_ERROR;
}

}  // namespace

const Command kLoadCommand = {
    "load",
    "  tocsinet-db load FILE TEXTFILE [--delimiters CHARS]\n"
    "Appends one record per non-empty line of TEXTFILE and prints how many; a line\n"
    "may hold at most 1 MiB. On a failure part way, says how many lines went in.\n"
    "  --delimiters CHARS  characters that separate fields; a run of them counts as\n"
    "                      one (default \",\" and newline)\n",
    {{"delimiters", true}},
    2,
    2,
    RunLoad,
};
