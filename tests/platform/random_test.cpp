/*
 * Pins the exact output of the shared generator, whose state srand sets and each rand call
 * advances.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

TEST(Random, SeedOneGivesTheKnownSequence) {
    platform::srand(1);
    // Seed 1 steps to 214013 + 2531011 = 2745024, and 2745024 >> 16 is 41.
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int e : expected) EXPECT_EQ(platform::rand(), e);
}

TEST(Random, StateWrapsModulo2To32AndResultsStayIn15Bits) {
    platform::srand(0xFFFFFFFFu);
    // Unsigned arithmetic: the product wraps exactly as the generator does.
    const uint32_t next = 0xFFFFFFFFu * 214013u + 2531011u;
    EXPECT_EQ(platform::rand(), int((next >> 16) & 0x7FFF));
    for (int i = 0; i < 1000; ++i) {
        const int r = platform::rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
    }
}
