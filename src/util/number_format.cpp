/*
 * Prints a float as fixed-point text into a work buffer, then copies it piece by piece into the
 * caller's buffer with commas between integer digit groups. The pieces share one running length,
 * and a single piece that does not fit empties the whole result.
 */
#include "util/number_format.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr size_t WORK_SIZE = 32;

// Appends length bytes of text at *used in out; false when out would overflow.
bool Append(char* out, size_t outSize, size_t* used, const char* text, size_t length) {
    // Equality fails too, since the NUL needs a byte.
    if (*used + length >= outSize) return false;
    std::memcpy(out + *used, text, length);
    *used += length;
    out[*used] = '\0';
    return true;
}

}  // namespace

int FormatNumber(float value, char* out, size_t outSize, int decimals) {
    if (outSize == 0) return -1;
    out[0] = '\0';
    char work[WORK_SIZE];
    int printed = std::snprintf(work, sizeof work, "%.*f", decimals, static_cast<double>(value));
    if (printed < 0 || static_cast<size_t>(printed) >= sizeof work) return -1;

    // The sign stays in front; only the integer digits are grouped.
    size_t sign = work[0] == '-' ? 1 : 0;
    size_t digits = std::strcspn(work + sign, ".");
    size_t used = 0;
    bool fits = Append(out, outSize, &used, work, sign);
    if (digits <= 4) {
        fits = fits && Append(out, outSize, &used, work + sign, std::strlen(work + sign));
    } else {
        const char* p = work + sign;
        // The leading group takes the one to three digits left over, so the rest divide by three:
        // 7 digits give (7 - 1) % 3 + 1 = 1, as in "1,234,567".
        size_t group = (digits - 1) % 3 + 1;
        for (size_t left = digits; left > 3; left -= group, p += group, group = 3) {
            fits = fits && Append(out, outSize, &used, p, group) &&
                   Append(out, outSize, &used, ",", 1);
        }
        fits = fits && Append(out, outSize, &used, p, std::strlen(p));
    }
    if (!fits) {
        out[0] = '\0';
        return -1;
    }
    return 0;
}
