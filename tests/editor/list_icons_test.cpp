#include "editor/list_icons.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Every byte of the three row icons: the diamond |x - 7| + |y - 7| < 6 in the fill index,
// its outline (= 6) black, everything else transparent.
TEST(ListIcons, AreTheSameDiamondInGreenRedAndBlue) {
    const struct {
        const unsigned char* bits;
        int fill;
    } icons[] = {{GreenIconBits, 56}, {RedIconBits, 228}, {BlueIconBits, 95}};
    for (const auto& icon : icons) {
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const int distance = std::abs(x - 7) + std::abs(y - 7);
                const int expected = distance < 6 ? icon.fill : distance == 6 ? 0 : 255;
                EXPECT_EQ(icon.bits[y * 16 + x], expected)
                    << "fill " << icon.fill << " at (" << x << ", " << y << ")";
            }
        }
    }
}

// The missed one: the same diamond in orange, with a black exclamation mark (a bar and a
// dot) down its middle column.
TEST(ListIcons, TheMissedOneIsAnOrangeDiamondWithAnExclamationMark) {
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int distance = std::abs(x - 7) + std::abs(y - 7);
            const bool mark = x == 7 && ((y >= 3 && y <= 8) || y == 10 || y == 11);
            const int expected = mark || distance == 6 ? 0 : distance < 6 ? 222 : 255;
            EXPECT_EQ(MissedIconBits[y * 16 + x], expected) << "at (" << x << ", " << y << ")";
        }
    }
}

}  // namespace
