// The --where, --and and --or options that export and update share: a chain of
// QUERY_NEW, QUERY_AND and QUERY_OR queries run in command-line order.
#pragma once

#include <string>
#include <vector>

#include "db/database.h"
#include "tools/command_line.h"

// A command's own options followed by the three query options.
std::vector<OptionInfo> WithQueryOptions(std::vector<OptionInfo> options);

// The store reads statements of at most this many bytes.
constexpr size_t MAX_STATEMENT = 127;

// False with a message in error when statement is longer than MAX_STATEMENT bytes.
bool CheckStatement(const std::string& statement, std::string* error);

// CheckStatement for every query option of line.
bool CheckQueryOptions(const CommandLine& line, std::string* error);

// Runs the line's queries. Returns how many ran, or -1 when one failed (the store
// keeps its code).
int RunQueryOptions(DATABASE* database, const CommandLine& line);
