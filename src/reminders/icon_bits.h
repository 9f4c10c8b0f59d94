// The application icon: a red alarm clock, 32 x 32 pixels, one byte a pixel, row by row,
// each byte an index into the platform's 8-bit system colour map; 255 is transparent.
// Shown by the alert window and the About box.
#pragma once

extern const unsigned char IconBits[32 * 32];
