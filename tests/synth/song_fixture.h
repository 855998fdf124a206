// A small valid song source for the tests of the song compiler and of what reads it.
#pragma once

#include <string>

#include "synth/synth.h"

namespace synth_test {

// A valid song whose track instrument `t` is `body` (its first unit on line 3); the
// master block sums the tracks' main sends.
inline std::string fixtureSong(const std::string& body) {
    std::string text = "delays 100 200\ninstrument t\n" + body +
                       "end\n"
                       "instrument mix\n"
                       "  accumulate sends=main\n"
                       "  output main=128 aux=0\n"
                       "end\n";
    for (int t = 0; t < synth::kTracks; ++t) text += "track " + std::to_string(t) + " t\n";
    text += "master mix\npattern rest\n";
    for (int i = 0; i < 64; ++i) text += " ===";
    text += "\nend\n";
    for (int t = 0; t < synth::kTracks; ++t) text += "order " + std::to_string(t) + " rest*54\n";
    return text;
}

inline constexpr char kTone[] =
    "  envelope attack=0 decay=0 sustain=128 release=0 gain=64\n"
    "  pan position=64\n"
    "  output main=128 aux=0\n";

}  // namespace synth_test
