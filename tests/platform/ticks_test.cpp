#include "platform/ticks.h"

#include <gtest/gtest.h>

TEST(Ticks, SteadyClockCountsFromProgramStartAndVirtualClockOnlyMovesWhenTold) {
    platform::useSteadyTicks();
    // A count from the machine's start could sit anywhere in the 32-bit range and
    // wrap during a show; from the program's start it is small here.
    EXPECT_LT(platform::getTickCount(), 600000u);
    platform::useVirtualTicks(1000);
    platform::advanceVirtualTicks(16);
    EXPECT_EQ(platform::getTickCount(), 1016u);
    platform::useSteadyTicks();
}
