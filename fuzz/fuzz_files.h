// Scratch files of one fuzzing process, and the fixed table that the query and load
// harnesses work on. The files live in a private directory below TMPDIR (or /tmp) that
// is removed when the process exits; every input starts from fresh copies, so no input
// depends on what an earlier one did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A path in the process's scratch directory.
std::string FuzzPath(const char* name);

// Replaces path with the bytes; false on failure. Plain stdio, since libFuzzer's timer
// signal interrupts copying calls such as copy_file_range, which do not resume.
bool WriteFuzzFile(const std::string& path, const uint8_t* data, size_t size);
// The file's bytes; empty when it cannot be read.
std::string ReadFuzzFile(const std::string& path);

// The fixed table: one column of every type ("Note" DB_STRING 16, "Letter" DB_CHAR,
// "Count" DB_SHORT, "Total" DB_LONG, "Price" DB_FLOAT with 2 decimals, "Day" DB_DATE,
// "At" DB_TIME, the last so that its 4-byte read reaches the slot's end) and seven
// records with edge values: empty, full-length and non-ASCII text, negative numbers, a
// NaN price, one record deleted and one locked. 0, or -1 when the store refuses.
int CreateMixedTable(const char* path);

// A fresh copy of the fixed table at FuzzPath(name): made once per process, its bytes
// written anew for each input. Returns the path.
std::string FreshMixedTable(const char* name);

// Fails the input when a property of the store does not hold: libFuzzer reports it
// with the input as a crash.
void Require(bool property, const char* what);
