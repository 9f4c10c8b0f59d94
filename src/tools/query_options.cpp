/*
 * Turns the query options of a command line into store queries. The commands check every statement
 * before they open the store and run the chain afterwards. Both passes ask QueryKind which options
 * are queries, so others, such as sort, are passed over.
 */
#include "tools/query_options.h"

namespace {

// The query kind of a query option, or -1 for another option.
int QueryKind(const std::string& option) {
    if (option == "where") return QUERY_NEW;
    if (option == "and") return QUERY_AND;
    if (option == "or") return QUERY_OR;
    return -1;
}

}  // namespace

std::vector<OptionInfo> WithQueryOptions(std::vector<OptionInfo> options) {
    options.insert(options.end(), {{"where", true}, {"and", true}, {"or", true}});
    return options;
}

bool CheckStatement(const std::string& statement, std::string* error) {
    if (statement.size() <= MAX_STATEMENT) return true;
    *error = "statement longer than " + std::to_string(MAX_STATEMENT) + " bytes: " + statement;
    return false;
}

bool CheckQueryOptions(const CommandLine& line, std::string* error) {
    for (const ParsedOption& option : line.options) {
        if (QueryKind(option.name) >= 0 && !CheckStatement(option.value, error)) return false;
    }
    return true;
}

int RunQueryOptions(DATABASE* database, const CommandLine& line) {
    int run = 0;
    for (const ParsedOption& option : line.options) {
        int kind = QueryKind(option.name);
        if (kind < 0) continue;
        // The first failing query ends the chain. A result of 0 means no query was given, which
        // export uses to choose all records.
        if (database->Query(option.value.c_str(), kind) < 0) return -1;
        ++run;
    }
    return run;
}
