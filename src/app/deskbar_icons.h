// The tray icon's two images, 16 x 16 pixels, one byte a pixel, row by row, each byte an
// index into the platform's 8-bit system colour map; 255 is transparent. Both cover the
// same disc of 156 pixels with a black outline, so painting one over the other replaces
// it completely: the inactive image is a clock face with two hands, the active one a
// filled disc, shown while the due check runs.
#pragma once

extern const unsigned char ActiveIconBits[16 * 16];
extern const unsigned char InactiveIconBits[16 * 16];
