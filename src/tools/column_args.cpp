/*
 * Turns column arguments into the entries a store file is created from. Each argument is split at
 * its colons and checked on its own; then its name is compared with the columns already accepted
 * and its width is added to the running record size. The first error ends the work and leaves the
 * earlier columns in the vector, so the vector is of use only after success. One type table serves
 * both the parsing and the naming of types.
 */
#include "tools/column_args.h"

#include <cstdint>
#include <cstring>

#include "tools/argument_values.h"

namespace {

struct TypeInfo {
    const char* name;
    int type;
    int width;  // the store's default Length; 0 when the creator must give one
};

// The number is both the default width and the least LENGTH accepted for the type.
const TypeInfo kTypes[] = {
    {"string", DB_STRING, 0}, {"char", DB_CHAR, 1}, {"short", DB_SHORT, 2}, {"long", DB_LONG, 4},
    {"float", DB_FLOAT, 8},   {"date", DB_DATE, 4}, {"time", DB_TIME, 3},
};

const TypeInfo* FindType(const std::string& name) {
    for (const TypeInfo& info : kTypes) {
        if (name == info.name) return &info;
    }
    return nullptr;
}

// Empty parts are kept, so "a::b" gives three parts and "n:long:" ends in an empty one, which is
// then refused as a LENGTH instead of being overlooked.
std::vector<std::string> SplitAtColons(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t colon; (colon = text.find(':', start)) != std::string::npos; start = colon + 1) {
        parts.push_back(text.substr(start, colon - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

// One column; *width gets the bytes it takes in the record.
bool ParseColumnArgument(const std::string& text, COLUMN_ENTRY* column, long* width,
                         std::string* error) {
    std::vector<std::string> parts = SplitAtColons(text);
    if (parts.size() < 2 || parts.size() > 4) {
        *error = "column " + text + " is not NAME:TYPE[:LENGTH[:DECIMALS]]";
        return false;
    }
    const std::string& name = parts[0];
    // A name that filled the whole field would leave no room for its terminating zero.
    if (name.empty() || name.size() >= sizeof column->Name) {
        *error = "column name in " + text + " must have 1 to 31 bytes";
        return false;
    }
    const TypeInfo* type = FindType(parts[1]);
    if (!type) {
        *error = "unknown column type " + parts[1] + " (string char short long float date time)";
        return false;
    }
    // Clearing the entry first supplies the terminator that memcpy does not copy and that the
    // strcmp for repeated names relies on. It also leaves Decimals at 0 when none are given.
    std::memset(column, 0, sizeof *column);
    std::memcpy(column->Name, name.c_str(), name.size());
    column->Type = static_cast<int8_t>(type->type);
    // Length stays -1 for the store to fill in, while width already carries the real size for the
    // record total.
    column->Length = -1;
    *width = type->width;

    if (parts.size() >= 3) {
        long length = 0;
        long least = type->width > 0 ? type->width : 1;
        // The upper limit leaves one byte for the status byte: 1 + 32766 is just INT16_MAX. For a
        // long the least is 4, so "n:long:2" is refused.
        if (!ParseInteger(parts[2], least, INT16_MAX - 1, &length)) {
            *error = "length of " + text + " must be a number from " + std::to_string(least);
            return false;
        }
        column->Length = static_cast<int16_t>(length);
        *width = length;
    } else if (type->width == 0) {
        *error = "string column " + text + " needs a LENGTH";
        return false;
    }
    if (parts.size() == 4) {
        long decimals = 0;
        if (type->type != DB_FLOAT || !ParseInteger(parts[3], 0, 15, &decimals)) {
            *error = "DECIMALS in " + text + " is for float columns, 0 to 15";
            return false;
        }
        column->Decimals = static_cast<int32_t>(decimals);
    }
    return true;
}

}  // namespace

const char* ColumnTypeName(int type) {
    for (const TypeInfo& info : kTypes) {
        if (info.type == type) return info.name;
    }
    return "unknown";
}

bool ParseColumnArguments(const std::vector<std::string>& arguments,
                          std::vector<COLUMN_ENTRY>* columns, std::string* error) {
    long recordSize = 1;  // the status byte
    for (const std::string& text : arguments) {
        COLUMN_ENTRY column;
        long width = 0;
        if (!ParseColumnArgument(text, &column, &width, error)) return false;
        // The comparison is by exact bytes, so "Date" and "date" are two different columns.
        for (const COLUMN_ENTRY& earlier : *columns) {
            if (std::strcmp(earlier.Name, column.Name) == 0) {
                *error = std::string("column name ") + column.Name + " is given twice";
                return false;
            }
        }
        // With "Message:string:128" and "Date:date" the size grows from 1 to 129 and then 133.
        // Testing it after each column keeps the sum far from overflow.
        recordSize += width;
        if (recordSize > INT16_MAX) {
            *error = "the columns take more than " + std::to_string(INT16_MAX - 1) + " bytes";
            return false;
        }
        columns->push_back(column);
    }
    return true;
}
