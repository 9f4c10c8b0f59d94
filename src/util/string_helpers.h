// Small in-place edits of NUL-terminated texts: ASCII case conversion, trimming the end
// of a line and replacing one character by another.
#pragma once

// Lower-cases A..Z in place, walking from the start up to the terminating NUL or the
// first byte of 0x80 or above; that byte and everything behind it stay as they are.
// Returns text.
char* strlwr(char* text);

// The same as strlwr for a..z to A..Z.
char* strupr(char* text);

// Removes trailing blanks and newlines in place; tabs and carriage returns stay.
void Trim(char* text);

// Replaces every from by to in place; returns the length of text.
int ReplaceCharacter(char* text, char from, char to);
