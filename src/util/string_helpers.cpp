/*
 * Edits texts in place without allocating; the two case conversions share one loop and differ only
 * in letter range and offset.
 */
#include "util/string_helpers.h"

#include <cstring>

namespace {

// Walks the ASCII prefix of text and moves letters in [first, last] by delta.
char* ShiftAsciiLetters(char* text, char first, char last, int delta) {
    for (unsigned char* p = reinterpret_cast<unsigned char*>(text); *p >= 1 && *p <= 0x7F; ++p) {
        // For strlwr delta is 97 - 65 = 32, so 'A' becomes 'a'; strupr passes -32.
        if (*p >= first && *p <= last) *p = static_cast<unsigned char>(*p + delta);
    }
    return text;
}

}  // namespace

char* strlwr(char* text) { return ShiftAsciiLetters(text, 'A', 'Z', 'a' - 'A'); }

char* strupr(char* text) { return ShiftAsciiLetters(text, 'a', 'z', 'A' - 'a'); }

void Trim(char* text) {
    size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\n')) --length;
    text[length] = '\0';
}

int ReplaceCharacter(char* text, char from, char to) {
    int length = 0;
    // With a NUL as to, the walk still goes on behind it, so the original length is returned.
    for (; text[length] != '\0'; ++length) {
        if (text[length] == from) text[length] = to;
    }
    return length;
}
