// Small fixtures for the synthesizer tests: a fresh synthesizer and single
// units run on a block.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "synth/interpreter.h"
#include "synth/synth.h"
#include "synth/unit_table.h"

namespace synth_test {

class SynthTest : public ::testing::Test {
  protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset() {
        synth::synth = synth::Synth{};
        synth::clearDelayPool();
    }

    // Runs one unit as unit k of `block`, with its parameter bytes, on the
    // `depth` values pushed so far.
    void run(uint8_t opcode, std::initializer_list<uint8_t> bytes, synth::Block& block, int k = 0) {
        const std::vector<uint8_t> b(bytes);
        synth::UnitStep step = synth::loadUnit(opcode, b.data(), b.size());
        const synth::StackEffect effect = synth::stackEffect(step);
        ASSERT_LE(effect.pops, depth);
        ASSERT_LE(depth - effect.pops + effect.pushes, synth::kStackSize);
        synth::bindUnit(step, block, k, depth);
        step.run(step);
        depth += effect.pushes - effect.pops;
    }

    void push(double v) {
        ASSERT_LT(depth, synth::kStackSize);
        stack()[depth++] = v;
    }
    double pop() {
        EXPECT_GT(depth, 0);
        return depth > 0 ? stack()[--depth] : 0.0;
    }
    static double* stack() { return synth::synth.stack.values; }
    static double word(const synth::Block& block, int i) {
        return synth::wordValue(block.words, i);
    }

    int depth = 0;  // values on the signal stack
};

}  // namespace synth_test
