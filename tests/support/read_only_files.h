// A file system that refuses to open files for writing, for the tests of a read-only
// reminders file.
#pragma once

#include "db/file_ops.h"

// Opening a file for writing fails with EROFS, so a store opened while this table is in
// force (SCOPED_FILE_OPS) opens its file for reading only; every other call is the
// system's. Each write attempted through it counts in readOnlyWrites.
extern const FILE_OPS ReadOnlyFileOps;
extern int readOnlyWrites;
