#include <array>
#include <utility>

#include "synth/curves.h"
#include "synth/unit_table.h"
#include "synth/units.h"

namespace synth {

namespace {

// State-variable filter: w0 low, w1 high, w2 band, w3 coefficient, input w4
// adds to the cutoff before squaring. kMode: the outputs that add.
template <uint8_t kMode>
void filterMode(const UnitStep& unit) {
    uint32_t* w = unit.w;
    if (unit.block->note == 0) return;  // passes the top through, keeps its memories
    const double cutoff = unit.p[0] + wordValue(w, 4);
    const double f = cutoff * cutoff;
    setWord(w, 3, f);
    double* s = unit.stack;
    const double x = s[-1];
    const double band = wordValue(w, 2);
    const double low = wordValue(w, 0) + f * band;
    const double high = x - low - unit.p[1] * band;
    const double newBand = band + f * high;
    setWord(w, 0, low);
    setWord(w, 1, high);
    setWord(w, 2, newBand);
    double y = 0.0;
    if constexpr (kMode & kFilterLow) y += low;
    if constexpr (kMode & kFilterHigh) y += high;
    if constexpr (kMode & kFilterBand) y += newBand;
    if constexpr (kMode & kFilterPeak) y += low - high;
    s[-1] = flushDenormal(y);
}

template <size_t... kModes>
constexpr std::array<UnitProc, sizeof...(kModes)> filterModes(std::index_sequence<kModes...>) {
    return {filterMode<uint8_t(kModes)>...};
}

// By the four mode bits; higher bits name no output.
constexpr auto kFilterModes = filterModes(std::make_index_sequence<16>());

}  // namespace

UnitProc filterFor(const uint8_t* raw) {
    return kFilterModes[raw[2] & 15];
}

}  // namespace synth
