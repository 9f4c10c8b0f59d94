// A number with thousands separators, for display.
#pragma once

#include <cstddef>

// Writes value with decimals digits after the point into out (outSize bytes), the
// integer digits grouped by three with "," once there are five or more of them:
// 1234.5 gives "1234.50", 12345 gives "12,345.00", -1234567 gives "-1,234,567.00".
// The number is printed into a 32-byte work text first; a value whose text needs more
// (above about 10^30, or with very many decimals), or a result that does not fit in
// outSize bytes, gives "" and -1. Returns 0 otherwise.
int FormatNumber(float value, char* out, size_t outSize, int decimals);
