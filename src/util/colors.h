// The colours shared by the whole program.
#pragma once

#include "util/rgb_color.h"

// Opaque compile-time constants that each including file can use without a separate definition.
// Some are darker than their names suggest: red, green, blue and magenta use 128 where full
// strength would be 255.
constexpr rgb_color light_gray = {240, 240, 240, 255};
constexpr rgb_color medium_gray = {190, 190, 190, 255};
constexpr rgb_color gray = {216, 216, 216, 255};
constexpr rgb_color white = {255, 255, 255, 255};
constexpr rgb_color black = {0, 0, 0, 255};
constexpr rgb_color dark_gray = {110, 110, 110, 255};
constexpr rgb_color red = {128, 0, 0, 255};
constexpr rgb_color green = {0, 128, 0, 255};
constexpr rgb_color blue = {0, 0, 128, 255};
constexpr rgb_color yellow = {255, 255, 0, 255};
constexpr rgb_color magenta = {128, 0, 128, 255};
constexpr rgb_color violet = {156, 154, 255, 255};
