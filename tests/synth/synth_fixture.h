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

    // Runs one unit as unit k of `block`, with its parameter bytes.
    static void run(uint8_t opcode, std::initializer_list<uint8_t> bytes, synth::Block& block,
                    int k = 0) {
        const std::vector<uint8_t> b(bytes);
        const synth::UnitStep step = synth::loadUnit(opcode, b.data(), b.size());
        step.run(block, block.words + k * synth::kWordsPerUnit, step);
    }

    static synth::SignalStack& stack() { return synth::synth.stack; }
    static void push(double v) { synth::synth.stack.push(v); }
    static double pop() { return synth::synth.stack.pop(); }
    static double word(const synth::Block& block, int i) {
        return synth::wordValue(block.words, i);
    }
};

}  // namespace synth_test
