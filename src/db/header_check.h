// What Open and a change's fresh look at the file both check: whether a header can belong
// to a file of the given length, and the buffer size of the stream that collects appends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "db/db_types.h"

// Buffer of DbFile's stdio stream, which collects appended slots.
constexpr size_t APPEND_BUFFER_SIZE = 64 * 1024;

// Whether a header describes a file that can be right: sane counts, a column table inside
// the file, a NUL-terminated description, and no more slots claimed beyond the end of the
// file than a lost tail explains.
bool HeaderIsSound(const DATABASE_HEADER& header, int64_t fileLength);
