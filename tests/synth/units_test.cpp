#include "synth/units.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "synth_fixture.h"

namespace synth_test {

using namespace synth;

class UnitsTest : public SynthTest {
  protected:
    void SetUp() override {
        SynthTest::SetUp();
        block.note = 81;
    }
    Block block{};
};

// ---- envelope: attack, decay, sustain, release, gain ----

TEST_F(UnitsTest, EnvelopeAttackOfZeroReachesFullLevelOnTheFirstSample) {
    run(kEnvelope, {0, 0, 64, 0, 128}, block);
    EXPECT_EQ(pop(), 1.0);
    EXPECT_EQ(block.words[0], uint32_t(kStageDecay));
    run(kEnvelope, {0, 0, 64, 0, 128}, block);  // decay by 1 per sample lands on the sustain
    EXPECT_EQ(pop(), 0.5);
    EXPECT_EQ(block.words[0], uint32_t(kStageSustain));
    run(kEnvelope, {0, 0, 64, 0, 128}, block);
    EXPECT_EQ(pop(), 0.5);
}

TEST_F(UnitsTest, EnvelopeAttackOf64TakesExactly4096Samples) {
    for (int i = 1; i < 4096; ++i) {
        run(kEnvelope, {64, 0, 64, 0, 128}, block);
        ASSERT_EQ(pop(), i / 4096.0) << i;
        ASSERT_EQ(block.words[0], uint32_t(kStageAttack)) << i;
    }
    run(kEnvelope, {64, 0, 64, 0, 128}, block);  // lands exactly on 1: the stage ends
    EXPECT_EQ(pop(), 1.0);
    EXPECT_EQ(block.words[0], uint32_t(kStageDecay));
}

TEST_F(UnitsTest, EnvelopeSustainAboveOneEndsTheDecayAtOnce) {
    run(kEnvelope, {0, 128, 160, 0, 128}, block);
    EXPECT_EQ(pop(), 1.0);
    run(kEnvelope, {0, 128, 160, 0, 128}, block);  // 1 - 2^-24 <= 1.25: jumps up to 1.25
    EXPECT_EQ(pop(), 1.25);
    EXPECT_EQ(block.words[0], uint32_t(kStageSustain));
}

TEST_F(UnitsTest, EnvelopeReleaseDuringAttackStartsFromTheLevelReached) {
    for (int i = 0; i < 100; ++i) {
        run(kEnvelope, {64, 0, 64, 64, 128}, block);
        pop();
    }
    EXPECT_EQ(word(block, 1), 100 / 4096.0);
    block.releaseCount = 1;
    for (int i = 99; i >= 1; --i) {
        run(kEnvelope, {64, 0, 64, 64, 128}, block);
        ASSERT_EQ(pop(), i / 4096.0);
        ASSERT_EQ(block.words[0], uint32_t(kStageRelease));
    }
    run(kEnvelope, {64, 0, 64, 64, 128}, block);  // reaches 0: finished
    EXPECT_EQ(pop(), 0.0);
    EXPECT_EQ(block.words[0], uint32_t(kStageFinished));
    run(kEnvelope, {64, 0, 64, 64, 128}, block);  // the release count sends it back to 3, at 0
    EXPECT_EQ(pop(), 0.0);
    EXPECT_EQ(block.words[0], uint32_t(kStageFinished));
}

TEST_F(UnitsTest, EnvelopeGainInputAddsToTheGain) {
    setWord(block.words, 2, 0.25);
    run(kEnvelope, {0, 0, 128, 0, 64}, block);
    EXPECT_EQ(pop(), 0.75);  // level 1 x (0.5 + 0.25)
}

TEST_F(UnitsTest, SilentEnvelopeAndOscillatorPushZeroAndKeepTheirState) {
    block.note = 0;
    setWord(block.words, 1, 0.5);
    setWord(block.words, 8, 0.3);  // the oscillator's phase
    const Block before = block;
    const int32_t seed = synth::synth.noiseSeed;
    run(kEnvelope, {0, 0, 64, 0, 128}, block, 0);
    run(kOscillator, {64, 64, 0, 64, 64, 128, kWaveNoise}, block, 1);
    EXPECT_EQ(depth, 2);
    EXPECT_EQ(pop(), 0.0);
    EXPECT_EQ(pop(), 0.0);
    EXPECT_EQ(std::memcmp(&before, &block, sizeof block), 0);
    EXPECT_EQ(synth::synth.noiseSeed, seed);
}

// ---- oscillator ----

TEST_F(UnitsTest, OscillatorAtNote81RunsAt440Hz) {
    // Neutral transpose and detune: 44100 x 2^(81 x octave factor) x base = 439.99990 Hz.
    // The phase is kept in single precision, whose rounding adds 0.0003 Hz here.
    const int samples = 10 * kSampleRate;
    double previous = 0.0, first = -1.0, last = -1.0;
    int crossings = 0;
    for (int n = 0; n < samples; ++n) {
        run(kOscillator, {64, 64, 0, 64, 64, 128, kWaveSine}, block);
        const double v = pop();
        if (n > 0 && previous < 0.0 && v >= 0.0) {
            const double at = n - 1 + previous / (previous - v);
            if (first < 0.0) first = at;
            last = at;
            ++crossings;
        }
        previous = v;
    }
    const double hz = (crossings - 1) / ((last - first) / kSampleRate);
    EXPECT_NEAR(hz, 439.9999, 0.0005);
}

TEST_F(UnitsTest, OscillatorWaveformsFollowPhaseAndColor) {
    // An LFO at pitch -192 barely moves (5.5e-10 cycles a sample), so t is the
    // phase byte / 128 and c the color byte / 128.
    struct Case {
        uint8_t wave, phase, color;
        double expected;
    } cases[] = {
        {kWaveTriangleSaw, 16, 32, 0.0},                         // t 0.125 <= c 0.25: 2t/c - 1
        {kWaveTriangleSaw, 80, 32, 0.0},                         // t 0.625 > c: 2(1-t)/(1-c) - 1
        {kWaveTriangleSaw, 8, 64, -0.75},                        // triangle rising
        {kWaveTriangleSaw, 112, 64, -0.5},                       // triangle falling
        {kWaveTriangleSaw, 100, 120, 2 * 0.78125 / 0.9375 - 1},  // nearly a rising saw
        {kWavePulse, 16, 32, 1.0},                               // duty cycle c
        {kWavePulse, 64, 32, -1.0},
        {kWaveSine, 32, 64, 1.0},
        {kWaveSine, 16, 64, std::sqrt(0.5)},
    };
    for (const Case& c : cases) {
        block = Block{};
        block.note = 81;
        setWord(block.words, 1, -1.0);  // transpose input: -128 semitones
        run(kOscillator, {0, 64, c.phase, c.color, 64, 128, uint8_t(c.wave | kWaveLfo)}, block);
        EXPECT_NEAR(pop(), c.expected, 1e-6) << int(c.wave) << " phase " << int(c.phase);
    }
}

TEST_F(UnitsTest, OscillatorWaveformReadsThePhaseAsStored) {
    // The first sample from a note start stores phase = the increment, rounded to a
    // float. With that stored value as the colour, a pulse is high exactly when t is
    // the stored phase; the unrounded phase lies above it for about half the pitches.
    for (uint8_t transpose = 60; transpose < 80; ++transpose) {
        block = Block{};
        block.note = 81;
        run(kOscillator, {transpose, 64, 0, 0, 64, 128, kWavePulse}, block);
        pop();
        const double stored = word(block, 0);
        block = Block{};
        block.note = 81;
        setWord(block.words, 5, stored);  // colour input: c = 0 + stored
        run(kOscillator, {transpose, 64, 0, 0, 64, 128, kWavePulse}, block);
        EXPECT_EQ(word(block, 0), stored);
        EXPECT_EQ(pop(), 1.0) << int(transpose);
    }
}

TEST_F(UnitsTest, LfoIgnoresTheNote) {
    Block other{};
    other.note = 40;
    for (int n = 0; n < 1000; ++n) {
        run(kOscillator, {70, 64, 0, 64, 64, 128, kWaveSine | kWaveLfo}, block);
        run(kOscillator, {70, 64, 0, 64, 64, 128, kWaveSine | kWaveLfo}, other);
        ASSERT_EQ(pop(), pop());
    }
}

TEST_F(UnitsTest, NoiseOscillatorDrawsOneValuePerSample) {
    run(kOscillator, {64, 64, 0, 64, 64, 64, kWaveNoise}, block);  // gain 0.5
    EXPECT_NEAR(pop(), -7.45384e-06 * 0.5, 1e-11);
    run(kOscillator, {64, 64, 0, 64, 64, 128, kWaveNoise}, block);
    EXPECT_NEAR(pop(), -0.119314, 1e-6);
}

// ---- filter and distort ----

TEST_F(UnitsTest, FilterAndDistortPassTheirInputInASilentTrack) {
    block.note = 0;
    for (int i = 0; i < 16; ++i) block.words[i] = 0x3E000000u + uint32_t(i);  // any state
    const Block before = block;
    push(0.7);
    run(kFilter, {64, 64, kFilterLow}, block, 0);
    run(kDistort, {96, 128}, block, 1);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(pop(), 0.7);
    EXPECT_EQ(std::memcmp(&before, &block, sizeof block), 0);
}

TEST_F(UnitsTest, FilterStepByMode) {
    // f = 0.5^2, damping 0.5, low 0.125, band 0.25, input 1:
    // low = 0.125 + 0.25 x 0.25, high = 1 - low - 0.5 x 0.25, band = 0.25 + 0.25 x high.
    const double low = 0.1875, high = 0.6875, band = 0.421875;
    struct Case {
        uint8_t mode;
        double expected;
    } cases[] = {{kFilterLow, low},
                 {kFilterHigh, high},
                 {kFilterBand, band},
                 {kFilterPeak, low - high},
                 {kFilterLow | kFilterHigh, low + high},
                 // Bits above the four name no output.
                 {uint8_t(0xF0 | kFilterBand), band},
                 {kFilterLow | kFilterBand | kFilterPeak, low + band + low - high}};
    for (const Case& c : cases) {
        block = Block{};
        block.note = 81;
        setWord(block.words, 0, 0.125);
        setWord(block.words, 2, 0.25);
        push(1.0);
        run(kFilter, {64, 64, c.mode}, block);
        EXPECT_EQ(pop(), c.expected) << int(c.mode);
        EXPECT_EQ(word(block, 0), low);
        EXPECT_EQ(word(block, 1), high);
        EXPECT_EQ(word(block, 2), band);
        EXPECT_EQ(word(block, 3), 0.25);
    }
    block = Block{};
    block.note = 81;
    setWord(block.words, 4, 0.25);  // the cutoff input adds before squaring
    push(1.0);
    run(kFilter, {64, 64, kFilterLow}, block);
    EXPECT_EQ(word(block, 3), 0.5625);
}

TEST_F(UnitsTest, DistortHoldsItsValueBetweenRefreshes) {
    struct Case {
        uint8_t hold;
        std::vector<int> refreshes;  // samples (from 1) that take a new value
    } cases[] = {
        {128, {}},                // p1^2 = 1: every sample
        {16, {1, 64, 128, 192}},  // p1^2 = 1/64
        {0, {1}},                 // refreshed once after the note start
    };
    for (int n = 1; n <= 200; ++n) cases[0].refreshes.push_back(n);
    for (const Case& c : cases) {
        block = Block{};
        block.note = 81;
        double held = -1.0;
        size_t next = 0;
        for (int n = 1; n <= 200; ++n) {
            const double x = n / 1000.0;
            push(x);
            run(kDistort, {64, c.hold}, block);  // drive 64 only clamps
            if (next < c.refreshes.size() && c.refreshes[next] == n) {
                held = double(float(x));
                ++next;
            }
            ASSERT_EQ(pop(), held) << "hold " << int(c.hold) << " sample " << n;
        }
        EXPECT_EQ(next, c.refreshes.size());
    }
}

TEST_F(UnitsTest, DistortShapesWithItsDrive) {
    push(0.5);
    run(kDistort, {96, 128}, block);
    EXPECT_EQ(pop(), 0.75);
}

// ---- delay ----

class DelayTest : public UnitsTest {
  protected:
    void SetUp() override {
        UnitsTest::SetUp();
        lengths = {5, 0, 0xD0, 0x07};  // 5 and 2000 samples, little-endian
        synth::synth.song.delayLengths = lengths.data();
        synth::synth.song.delayLengthsSize = lengths.size();
    }
    // Feeds `input` at sample 0 and zeros after; returns the outputs.
    std::vector<double> impulse(std::initializer_list<uint8_t> params, int samples) {
        std::vector<double> out;
        for (int n = 0; n < samples; ++n) {
            synth::synth.delayCursor = 0;
            push(n == 0 ? 1.0 : 0.0);
            run(kDelay, params, block);
            out.push_back(pop());
        }
        return out;
    }
    std::vector<uint8_t> lengths;
};

TEST_F(DelayTest, WithoutModulationALineDelaysByItsLength) {
    // Input gain 1, no dry path, no feedback: the tap returns the impulse after
    // exactly 5 samples; the DC blocker then leaves -(1 - 255/256).
    const std::vector<double> out = impulse({128, 0, 0, 0, 0, 0, 0, 1}, 8);
    for (int n = 0; n < 5; ++n) EXPECT_EQ(out[n], 0.0) << n;
    EXPECT_EQ(out[5], 1.0);
    EXPECT_EQ(out[6], -1.0 / 256);
}

TEST_F(DelayTest, TailsRingOnInASilentTrack) {
    block.note = 0;
    // Feedback 0.5, no damping: echoes of 1, 0.5, 0.25 every 5 samples, each
    // followed by the DC blocker's small undershoot.
    const std::vector<double> out = impulse({128, 0, 64, 0, 0, 0, 0, 1}, 16);
    EXPECT_EQ(out[5], 1.0);
    EXPECT_NEAR(out[10], 0.5, 0.01);
    EXPECT_NEAR(out[15], 0.25, 0.01);
    EXPECT_NEAR(out[12], 0.0, 0.01);
}

TEST_F(DelayTest, DryPathPassesAtOnce) {
    const std::vector<double> out = impulse({0, 64, 0, 0, 0, 0, 0, 1}, 2);
    EXPECT_EQ(out[0], 0.5);
}

TEST_F(DelayTest, LfoDepthMovesTheTapCloser) {
    // Depth 1.0 and rate 0: m = (1 + sin 0) x 1024, so a 2000-sample line reads
    // its impulse 1024 samples early.
    const std::vector<double> out = impulse({128, 0, 0, 0, 0, 128, 1, 1}, 1000);
    for (int n = 0; n < 976; ++n) ASSERT_EQ(out[n], 0.0) << n;
    EXPECT_EQ(out[976], 1.0);
}

TEST_F(DelayTest, FeedbackReadsTheDampingMemoryAsStored) {
    // A 5-sample line fed a tone, feedback 0.75, damping 0.3: every slot written is
    // in + 0.75 x the memory as the record holds it (a float), rounded to a float.
    const DelayRecord& r = delayPool.records[0];
    for (int n = 0; n < 400; ++n) {
        synth::synth.delayCursor = 0;
        const int slot = r.position;
        const double x = std::sin(n * 0.37);
        push(x);
        run(kDelay, {100, 0, 96, 38, 0, 0, 0, 1}, block);
        pop();
        const double in = x * (100 / 128.0) * (100 / 128.0);
        ASSERT_EQ(r.ring[slot], float(in + 0.75 * double(r.damping))) << n;
    }
}

TEST_F(DelayTest, UnitsTakeConsecutiveRecordsAndStayInThePool) {
    push(0.0);
    run(kDelay, {128, 0, 0, 0, 0, 0, 0, 1}, block);
    EXPECT_EQ(synth::synth.delayCursor, 1u);
    run(kDelay, {128, 0, 0, 0, 0, 0, 0, 1}, block);
    EXPECT_EQ(synth::synth.delayCursor, 2u);
    EXPECT_EQ(delayPool.records[0].position, 1);
    EXPECT_EQ(delayPool.records[1].position, 1);
    // A count beyond the pool or lines beyond the table are cut short.
    synth::synth.delayCursor = kDelayRecords - 2;
    run(kDelay, {128, 0, 0, 0, 0, 0, 1, 8}, block);
    EXPECT_EQ(synth::synth.delayCursor, uint32_t(kDelayRecords - 1));
    EXPECT_EQ(delayPool.used, uint32_t(kDelayRecords));
    run(kDelay, {128, 0, 0, 0, 0, 0, 1, 8}, block);
    EXPECT_EQ(synth::synth.delayCursor, uint32_t(kDelayRecords - 1));
    EXPECT_EQ(depth, 1);
}

// ---- stackop, pan, modulate, output, accumulate ----

TEST_F(UnitsTest, StackopSelectors) {
    struct Case {
        uint8_t selector;
        std::vector<double> after;  // bottom first, from 1 2 3 4
    } cases[] = {
        {1, {1, 2, 3}},
        {2, {1, 2, 7}},
        {3, {1, 2, 12}},
        {4, {1, 2, 3, 4, 4}},
        {5, {1, 2, 4, 3}},
        {6, {1, 2, 3, 7}},
        {7, {1, 2, 3, 12}},
        {8, {4, 6}},  // (L1 4, R1 3) on (L2 2, R2 1): right 3 + 1, then left
                      // 4 + 2 on top
        {0, {1, 2, 3, 4}},
        {9, {1, 2, 3, 4}},  // invalid selectors do nothing
        {255, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        depth = 0;
        for (double v : {1.0, 2.0, 3.0, 4.0}) push(v);
        run(kStackop, {c.selector}, block);
        ASSERT_EQ(depth, int(c.after.size())) << int(c.selector);
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(stack()[i], c.after[i]) << int(c.selector) << " at " << i;
    }
}

TEST_F(UnitsTest, PanSplitsLeftOnTop) {
    struct Case {
        uint8_t position;
        double right, left;
    } cases[] = {{0, 0.0, 0.5}, {64, 0.25, 0.25}, {128, 0.5, 0.0}, {32, 0.125, 0.375}};
    for (const Case& c : cases) {
        push(0.5);
        run(kPan, {c.position}, block);
        EXPECT_EQ(pop(), c.left) << int(c.position);
        EXPECT_EQ(pop(), c.right) << int(c.position);
    }
}

TEST_F(UnitsTest, ModulateWritesAScaledCopyOfTheTop) {
    struct Case {
        uint8_t amount, target;
        double expected;
    } cases[] = {{96, 10, 0.2}, {0, 255, -0.4}, {128, 0, 0.4}, {64, 17, 0.0}};
    for (const Case& c : cases) {
        push(0.4);
        run(kModulate, {c.amount, c.target}, block);
        EXPECT_EQ(word(block, c.target), double(float(c.expected))) << int(c.amount);
        EXPECT_EQ(pop(), 0.4);
        EXPECT_EQ(depth, 0);
    }
}

TEST_F(UnitsTest, OutputWritesBothSendPairs) {
    push(0.5);   // right
    push(0.25);  // left, on top
    run(kOutput, {128, 64}, block);
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(block.mainSend[0], 0.25f);
    EXPECT_EQ(block.mainSend[1], 0.5f);
    EXPECT_EQ(block.auxSend[0], 0.125f);
    EXPECT_EQ(block.auxSend[1], 0.25f);
}

TEST_F(UnitsTest, AccumulateSumsTheTracksSends) {
    for (int t = 0; t < kTracks; ++t) {
        synth::synth.blocks[t].mainSend[0] = float(t);
        synth::synth.blocks[t].mainSend[1] = float(100 * t);
        synth::synth.blocks[t].auxSend[0] = 0.5f;
        synth::synth.blocks[t].auxSend[1] = -0.25f;
    }
    synth::synth.blocks[kMasterBlock].mainSend[0] = 1000.0f;  // the master's own: not summed
    Block& master = synth::synth.blocks[kMasterBlock];
    run(kAccumulate, {kSendsMain}, master);
    EXPECT_EQ(pop(), 55.0);    // left 0 + 1 + ... + 10
    EXPECT_EQ(pop(), 5500.0);  // right
    run(kAccumulate, {kSendsAux}, master);
    EXPECT_EQ(pop(), 5.5);
    EXPECT_EQ(pop(), -2.75);
    // An invalid selector sums no sends.
    run(kAccumulate, {4}, master);
    EXPECT_EQ(pop(), 0.0);
    EXPECT_EQ(pop(), 0.0);
}

}  // namespace synth_test
