// Column layouts on the command line: "NAME:TYPE[:LENGTH[:DECIMALS]]", TYPE one of
// string char short long float date time.
#pragma once

#include <string>
#include <vector>

#include "db/db_types.h"

// The type's name ("string", "char", ...), or "unknown" for another code.
const char* ColumnTypeName(int type);

// Parses arguments into columns. Without LENGTH a column gets Length -1 (the store fills in
// the type's width); a string column needs its LENGTH; DECIMALS only for float (0..15).
// Refuses names that are empty, longer than 31 bytes or repeated, lengths below the
// type's width, and layouts whose record would not fit the store's 16-bit record size.
// False with a message in error.
bool ParseColumnArguments(const std::vector<std::string>& arguments,
                          std::vector<COLUMN_ENTRY>* columns, std::string* error);
