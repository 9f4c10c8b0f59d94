// A debug log file: one line appended per call, never kept open.
#pragma once

// Appends text and a newline to the file at path (created if missing); the text
// "CLEAR" instead empties the file. Returns 0, or -1 when the file cannot be opened.
int PrintDebugStatement(const char* text, const char* path);
