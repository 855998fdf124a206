/*
 * Checks the synth's numeric helpers against values worked out by hand or by the standard library.
 * Exact comparison is used where the result must be a particular double, such as a power of two or
 * a clamp limit, and a tolerance where the expected value is itself rounded. The noise test
 * depends on shared state, the seed in synth::synth, which has to be 1 when it begins; the other
 * tests pass their inputs as arguments.
 */
#include "synth/curves.h"

#include <cmath>
#include <limits>

#include "synth_fixture.h"

namespace synth_test {

using synth::waveshaper;

using CurvesTest = SynthTest;

TEST_F(CurvesTest, NoiseFromSeedOneGivesTheKnownSequence) {
    const double expected[] = {-7.45384e-06, -0.119314, 0.146877, -0.944473};
    // The table has six digits, hence the relative tolerance. The first value is -16007 / 2^31,
    // about -7.45384e-06.
    for (double e : expected) EXPECT_NEAR(synth::nextNoise(), e, std::fabs(e) * 1e-5 + 1e-11);
    // seed 16007^4 mod 2^32, read as signed: the multiplication wraps.
    EXPECT_EQ(synth::synth.noiseSeed, int32_t(uint32_t(16007u * 16007u * 16007u * 16007u)));
}

// With k = 2 * drive - 1 and q = 2k / (1 - k), the curve is x(1 + q) / (1 + q|x|). Drive 0.5 gives
// q = 0, a straight line, and inputs of 1 and -1 map to themselves. NaN comes out as the upper
// limit.
TEST_F(CurvesTest, WaveshaperClampsAndBends) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x, drive, expected;
    } cases[] = {
        {0.3, 0.5, 0.3},  {2.0, 0.5, 1.0},     {-2.0, 0.5, -1.0},
        {nan, 0.5, 1.0},  {-1.0, 0.5, -1.0},   {0.5, 0.75, 0.75},  // q = 2: 0.5 * 3 / 2
        {1.0, 0.75, 1.0}, {-0.5, 0.75, -0.75}, {0.5, 0.25, 0.25},  // q = -2/3 expands: 0.5 * (1/3)
                                                                   // / (2/3)
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(waveshaper(c.x, c.drive), c.expected) << c.x << " drive " << c.drive;
    // Byte 66: k = 1/32, q = (1/16) / (31/32) = 2/31, about 0.0645.
    const double q = 2.0 / 31.0;
    EXPECT_DOUBLE_EQ(waveshaper(0.5, 66 / 128.0), 0.5 * (1 + q) / (1 + q * 0.5));
}

TEST_F(CurvesTest, WaveshaperRoundsItsKneeToSinglePrecision) {
    // 2 (d - 0.5) = 0.99999998 rounds to 1.0 in single precision: q is infinite.
    EXPECT_TRUE(std::isnan(waveshaper(0.5, 0.99999999)));
    // d = 0.7: k = float(0.4), not 0.4.
    const double k = double(0.4f);
    const double q = 2 * k / (1 - k);
    EXPECT_DOUBLE_EQ(waveshaper(0.5, 0.7), 0.5 * (1 + q) / (1 + q * 0.5));
    // With an unrounded 0.4, q would be 0.8 / 0.6 = 4/3; the results must differ, or the check
    // above could not tell the two precisions apart.
    EXPECT_NE(waveshaper(0.5, 0.7), 0.5 * (1 + 4.0 / 3) / (1 + 2.0 / 3));
}

// The curve is 2^(-24 * byte / 128), or 2^(-0.1875 * byte), and goes on falling past 128.
TEST_F(CurvesTest, RateCurveHalvesEveryFiveAndAThirdBytes) {
    EXPECT_EQ(synth::rate(0), 1.0);
    EXPECT_EQ(synth::rate(64), std::ldexp(1.0, -12));
    EXPECT_EQ(synth::rate(128), std::ldexp(1.0, -24));
    EXPECT_NEAR(synth::rate(255), std::exp2(-24.0 * 255 / 128), 1e-25);
    EXPECT_NEAR(synth::rate(1), std::exp2(-0.1875), 1e-15);
}

TEST_F(CurvesTest, PowerOfTwoSplitsWholeAndFraction) {
    EXPECT_EQ(synth::powerOfTwo(3.0), 8.0);
    EXPECT_EQ(synth::powerOfTwo(-2.0), 0.25);
    // 6.75 splits into 2^6 * 2^0.75 = 64 * 1.68179.
    EXPECT_NEAR(synth::powerOfTwo(6.75), 107.63474115247546, 1e-12);
    EXPECT_NEAR(synth::powerOfTwo(-0.5), std::sqrt(0.5), 1e-16);
    EXPECT_EQ(synth::powerOfTwo(-2000.0), 0.0);
    EXPECT_TRUE(std::isinf(synth::powerOfTwo(2000.0)));
}

TEST_F(CurvesTest, FractionFollowsFmod) {
    const double values[] = {0.0,  1.25, 3.0,   -0.25,    -1.0, 1.9999999999999998,
                             -1.5, 1e17, -1e17, 0.0078125};
    for (double x : values) {
        const double f = synth::fraction(x), expected = std::fmod(x, 1.0);
        EXPECT_EQ(f, expected) << x;
        // -1.0 must give -0.0, which compares equal to 0.0, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(f), std::signbit(expected)) << x;
    }
    EXPECT_TRUE(std::isnan(synth::fraction(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(synth::fraction(std::numeric_limits<double>::infinity())));
}

TEST_F(CurvesTest, DenormalFlushClearsTinyValues) {
    EXPECT_EQ(synth::flushDenormal(1e-20), 0.0);
    EXPECT_EQ(synth::flushDenormal(-1e-300), 0.0);
    EXPECT_EQ(synth::flushDenormal(std::ldexp(1.0, -54)), 0.0);  // a tie, rounds to even
    // Doubles from 0.5 to 1 are 2^-53 apart, so this is one whole step and survives, while 2^-54
    // is half a step and is lost.
    EXPECT_EQ(synth::flushDenormal(std::ldexp(1.0, -53)), std::ldexp(1.0, -53));
    EXPECT_EQ(synth::flushDenormal(0.25), 0.25);
    EXPECT_EQ(synth::flushDenormal(-0.75), -0.75);
}

}  // namespace synth_test
