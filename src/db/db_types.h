// The record store's file structures and codes. The file is little-endian without
// padding; these structs are its byte layout on a little-endian host.
#pragma once

#include <cstdint>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the file format is little-endian");

// Longest path a DATABASE accepts, terminating NUL included; longer paths are refused.
constexpr int DB_MAX_PATH = 4096;

enum {
    DB_STRING = 0,
    DB_CHAR = 1,
    DB_SHORT = 2,
    DB_LONG = 3,
    DB_FLOAT = 4,
    DB_DATE = 5,
    DB_TIME = 6
};
enum { RECORD_ACTIVE = 0, RECORD_DELETED = 1, RECORD_LOCKED = 2 };
enum { QUERY_NEW = 0, QUERY_AND = 1, QUERY_OR = 2 };

#pragma pack(push, 1)
struct dbDATE {
    int8_t Day;
    int8_t Month;
    int16_t Year;
};

struct dbTIME {
    int8_t Second;
    int8_t Minute;
    int8_t Hour;
};

struct DATABASE_HEADER {
    float Version;
    char Description[32];
    int32_t NumberOfRecords;
    int32_t NumberOfDeletedRecords;
    int16_t NumberOfColumns;
    int16_t RecordSize;
    int32_t Reserved;
};

struct COLUMN_ENTRY {
    char Name[32];
    int8_t Type;
    int8_t Padding1;
    int16_t Length;
    int16_t Offset;
    int16_t Padding2;
    int32_t Decimals;
};
#pragma pack(pop)

static_assert(sizeof(dbDATE) == 4, "dbDATE is 4 bytes");
static_assert(sizeof(dbTIME) == 3, "dbTIME is 3 bytes");
static_assert(sizeof(DATABASE_HEADER) == 52, "the header is 52 bytes");
static_assert(sizeof(COLUMN_ENTRY) == 44, "a column entry is 44 bytes");
