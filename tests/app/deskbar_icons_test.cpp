/*
 * Checks the two 16 by 16 tray images pixel by pixel, treating 255 as uncovered and 0 as outline.
 * The first test shows that both images cover the same pixels, so the second can walk the inside
 * of the active one and read the inactive one at the same positions.
 */
#include "app/deskbar_icons.h"

#include <gtest/gtest.h>

namespace {

constexpr int kSize = 16;

int At(const unsigned char* bits, int x, int y) {
    // Positions off the grid read as uncovered, so OnOutline needs no bounds checks: a covered
    // pixel in column 0 is outline because At(bits, -1, y) gives 255.
    return x < 0 || y < 0 || x >= kSize || y >= kSize ? 255 : bits[y * kSize + x];
}

bool OnOutline(const unsigned char* bits, int x, int y) {
    return At(bits, x - 1, y) == 255 || At(bits, x + 1, y) == 255 || At(bits, x, y - 1) == 255 ||
           At(bits, x, y + 1) == 255;
}

TEST(DeskbarIconsTest, BothCoverTheSameDiscOf156PixelsWithABlackOutline) {
    int covered = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            bool active = At(ActiveIconBits, x, y) != 255;
            ASSERT_EQ(active, At(InactiveIconBits, x, y) != 255) << x << "," << y;
            if (!active) continue;
            ++covered;
            for (const unsigned char* bits : {ActiveIconBits, InactiveIconBits}) {
                EXPECT_EQ(At(bits, x, y) == 0, OnOutline(bits, x, y)) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(covered, 156);
}

TEST(DeskbarIconsTest, ActiveIsFilledInactiveIsAFaceWithHandsUpAndLeft) {
    int face = 0, upHand = 0, leftHand = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (At(ActiveIconBits, x, y) == 255 || OnOutline(ActiveIconBits, x, y)) continue;
            EXPECT_EQ(At(ActiveIconBits, x, y), 45) << x << "," << y;
            int inactive = At(InactiveIconBits, x, y);
            if (inactive == 250) {
                ++face;
            } else {
                ASSERT_EQ(inactive, 45) << x << "," << y;
                // The hands meet at the centre (7, 7): one runs up, one to the left.
                bool up = x == 7 && y <= 7;
                bool left = y == 7 && x <= 7;
                EXPECT_TRUE(up || left) << x << "," << y;
                // The centre pixel (7, 7) satisfies both conditions and is counted for both hands.
                upHand += up;
                leftHand += left;
            }
        }
    }
    EXPECT_GE(upHand, 4);
    EXPECT_GE(leftHand, 3);
    EXPECT_GT(face, 80);
}

}  // namespace
