/*
 * Prints results and failures and returns the matching exit status, so that a command can report
 * and return in one statement. Counts go to standard output and failures to standard error;
 * PrintCount and OpenStore pass theirs on to StoreError. The text functions share
 * ControlCharacterLength, so the test for control characters and the escaping agree on what one
 * is.
 */
#include "tools/tool_output.h"

#include <cstdio>

#include "reminders/reminders_layout.h"

int StoreError(DATABASE* database) {
    char message[128] = "";
    int code = database->GetLastError(message);
    std::fprintf(stderr, "tocsinet-db: %s (code %d)\n", message, code);
    return EXIT_STORE_ERROR;
}

int PrintCount(DATABASE* database, long count) {
    // Zero is a success and is printed as 0.
    if (count < 0) return StoreError(database);
    std::printf("%ld\n", count);
    return EXIT_OK;
}

int ToolError(const std::string& message) {
    std::fprintf(stderr, "tocsinet-db: %s\n", message.c_str());
    return EXIT_STORE_ERROR;
}

int UsageError(const Command& command, const std::string& message) {
    std::fprintf(stderr, "tocsinet-db %s: %s\nusage:\n%s", command.name, message.c_str(),
                 command.usage);
    return EXIT_USAGE;
}

bool OpenStore(DATABASE* database, const std::string& path) {
    if (database->Open(path.c_str()) == 0) return true;
    StoreError(database);
    return false;
}

bool OpenReminders(DATABASE* database, const std::string& path) {
    if (!OpenStore(database, path)) return false;
    if (HoldsReminderRecords(database)) return true;
    ToolError(path + " does not hold reminders (its records are not " +
              std::to_string(REMINDERS_RECORD_SIZE) + " bytes)");
    return false;
}

namespace {

// The length of the control character at text, 0 when there is none.
size_t ControlCharacterLength(const char* text) {
    unsigned char first = static_cast<unsigned char>(text[0]);
    if (first < 0x20 || first == 0x7F) return 1;
    // text[1] can be read: a NUL in text[0] has returned above, so at worst this is the
    // terminator, which fails the range test.
    unsigned char second = static_cast<unsigned char>(text[1]);
    // The bytes C2 85 (U+0085) give 2, while C2 A9 (U+00A9) gives 0.
    return first == 0xC2 && second >= 0x80 && second <= 0x9F ? 2 : 0;
}

// "\xNN" for byte.
std::string ByteEscape(char byte) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(byte));
    return hex;
}

}  // namespace

bool HoldsControlCharacters(const char* text) {
    for (; *text; ++text) {
        if (ControlCharacterLength(text) > 0) return true;
    }
    return false;
}

std::string EscapedText(const char* text) {
    std::string escaped;
    while (*text) {
        switch (*text) {
            case '\\': escaped += "\\\\"; break;
            case '\t': escaped += "\\t"; break;
            case '\n': escaped += "\\n"; break;
            case '\r': escaped += "\\r"; break;
            default: {
                size_t control = ControlCharacterLength(text);
                if (control == 0) {
                    escaped += *text;
                    break;
                }
                for (size_t i = 0; i < control; ++i) escaped += ByteEscape(text[i]);
                // Steps to the last byte of the character, which the shared increment below then
                // passes. C2 85 comes out as \xC2\x85.
                text += control - 1;
            }
        }
        ++text;
    }
    return escaped;
}
