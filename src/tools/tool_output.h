// How tocsinet-db reports: a store failure as one line with the store's message and code
// (status 1), a malformed command line with the command's usage (status 2), and text from a
// file on one line whatever control characters it holds.
#pragma once

#include <string>

#include "db/database.h"
#include "tools/command.h"

// Prints "tocsinet-db: MESSAGE (code N)" from the store's last error; returns EXIT_STORE_ERROR.
int StoreError(DATABASE* database);

// The end of a command that yields a count: prints it and returns EXIT_OK, or reports
// the store's error when count is negative.
int PrintCount(DATABASE* database, long count);

// Prints "tocsinet-db: MESSAGE" for a failure that is not the store's; returns EXIT_STORE_ERROR.
int ToolError(const std::string& message);

// Prints "tocsinet-db COMMAND: MESSAGE" and the command's usage; returns EXIT_USAGE.
int UsageError(const Command& command, const std::string& message);

// Opens path into database, which holds no file yet; false after printing the store's error.
bool OpenStore(DATABASE* database, const std::string& path);

// OpenStore for the reminder commands: also false (after a message) when the file's
// records are not reminders.
bool OpenReminders(DATABASE* database, const std::string& path);

// True when text holds a control character: a byte below 0x20, DEL (0x7F), or one of
// U+0080 to U+009F in UTF-8.
bool HoldsControlCharacters(const char* text);

// text with its control characters and backslashes written out, so that it stays within
// one tab-separated field of one line: \t, \n, \r and \\ for tab, line feed, carriage
// return and backslash, \xNN (two hex digits) for each byte of any other control character.
std::string EscapedText(const char* text);
