// The editor list's row icons, 16 x 16 pixels, one byte a pixel, row by row, each byte an
// index into the platform's 8-bit system colour map: a diamond with a black outline,
// filled green (a one-time reminder still to come), red (one that has fired), blue (a
// repeating reminder) or orange with an exclamation mark (a one-time reminder missed),
// transparent (255) around it. Indexed as GetImageIndex answers.
#pragma once

extern const unsigned char GreenIconBits[16 * 16];
extern const unsigned char RedIconBits[16 * 16];
extern const unsigned char BlueIconBits[16 * 16];
extern const unsigned char MissedIconBits[16 * 16];
