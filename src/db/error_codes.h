// The record store's failure codes, one name for each number (the numbers are what
// GetLastError returns and what the message table lists). The thousands and hundreds name
// the operation, the last digits the cause.
#pragma once

enum DB_ERROR_CODE {
    DB_OK = 0,
    DB_ERROR_RESET_MEMORY = 1001,          // QueryReset: no memory for the result set
    DB_ERROR_RESET_SCRATCH_MEMORY = 1002,  // QueryReset: no memory for the scratch record
    DB_ERROR_COLUMN = 1101,                // GetColumnInfo: no such column
    DB_ERROR_EXISTS = 1102,                // Create: the file (or a link) is there already
    DB_ERROR_OPEN = 1103,                  // Create, Open: no usable file; Append: no file
    DB_ERROR_CREATE_COLUMNS_MEMORY = 1104,
    DB_ERROR_OPEN_COLUMNS_MEMORY = 1105,
    DB_ERROR_CREATE_RECORD_MEMORY = 1106,
    DB_ERROR_OPEN_RECORD_MEMORY = 1107,
    DB_ERROR_FOLD_MEMORY = 1108,
    DB_ERROR_READ_NUMBER = 1201,   // Read: no such record in the file
    DB_ERROR_READ_DELETED = 1202,  // Read: the record is deleted
    DB_ERROR_WRITE_LOCKED = 1301,
    DB_ERROR_WRITE_NUMBER = 1302,  // Write, Append: no such record, or the write failed
    DB_ERROR_WRITE_DELETED = 1303,
    DB_ERROR_READ_ONLY = 1304,  // any change: the file is open for reading only
    DB_ERROR_LOCK = 1305,       // any change: the file's lock cannot be taken
    DB_ERROR_DELETE_LOCKED = 1401,
    DB_ERROR_DELETE_NUMBER = 1402,
    DB_ERROR_DELETE_DELETED = 1403,
    DB_ERROR_UNDELETE_LOCKED = 1501,
    DB_ERROR_UNDELETE_NUMBER = 1502,
    DB_ERROR_UNDELETE_PRESENT = 1503,
    DB_ERROR_QUERY_SORTED = 1601,
    DB_ERROR_QUERY_COLUMN = 1602,
    DB_ERROR_QUERY_OPERATOR = 1603,
    DB_ERROR_QUERY_SCRATCH_MEMORY = 1604,
    DB_ERROR_QUERY_SET_MEMORY = 1605,
    DB_ERROR_QUERY_CONTAINS = 1606,
    DB_ERROR_QUERY_NO_NEW = 1607,
    DB_ERROR_QUERY_STATEMENT = 1608,
    DB_ERROR_SORT_COLUMN = 1701,
    DB_ERROR_SORT_MEMORY = 1702,
    DB_ERROR_SORT_KEYS_MEMORY = 1703,
    DB_ERROR_SORT_ORDER_MEMORY = 1704,
    DB_ERROR_LOAD_OPEN = 1801,    // Load: the text file cannot be opened or read
    DB_ERROR_LOAD_FORMAT = 1802,  // Load: wrong field count, or a line too long
    DB_ERROR_LOAD_LINE_MEMORY = 1803,
    DB_ERROR_LOAD_RECORD_MEMORY = 1804,
    DB_ERROR_EXPORT_OPEN = 1901,
    DB_ERROR_EXPORT_LINE_MEMORY = 1902,
    DB_ERROR_EXPORT_RECORD_MEMORY = 1903,
    DB_ERROR_EXPORT_WRITE = 1904,
    DB_ERROR_UPDATE_NO_RECORD = 2101,
    DB_ERROR_SET_STATEMENT = 2201,
    DB_ERROR_SET_COLUMN = 2202,
    DB_ERROR_SET_STRING_OPERATOR = 2203,
    DB_ERROR_SET_MEMORY = 2204,
    DB_ERROR_SET_PARSE = 2205,
    DB_ERROR_LOCK_DELETED = 2301,
    DB_ERROR_LOCK_NUMBER = 2302,
    DB_ERROR_LOCK_LOCKED = 2303,
    DB_ERROR_UNLOCK_DELETED = 2401,
    DB_ERROR_UNLOCK_NUMBER = 2402,
    DB_ERROR_UNLOCK_UNLOCKED = 2403,
    DB_ERROR_ISLOCKED_DELETED = 2501,
    DB_ERROR_ISLOCKED_NUMBER = 2502,
    DB_ERROR_CACHE_MEMORY = 2601,
    DB_ERROR_COMPRESS_MEMORY = 2701,
    DB_ERROR_COMPRESS_BACKUP = 2702,  // the backup link could not be made
    DB_ERROR_COMPRESS_RENAME =
        2703,  // the copy could not take the name, or the directory sync failed
    DB_ERROR_COMPRESS_REMOVE = 2704,  // the backup could not be removed
    DB_ERROR_COMPRESS_CREATE = 2705,
    DB_ERROR_COMPRESS_WRITE = 2706,
    DB_ERROR_COMPRESS_READ = 2707,
};
