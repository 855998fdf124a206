// Vectors of W lanes for operators that run several pixels side by side with the
// compiler's vector extensions: each lane does exactly the arithmetic of one pixel. The
// same source serves the baseline instruction set (W = kBaselineLanes) and, behind a
// run-time check, processors with 512-bit vectors (W = 8).
#pragma once

#include <cstdint>

namespace texgen {

// The baseline paths: lanes per vector (two doubles fill a register) and, where a kernel
// interleaves independent vectors to keep the pipelines busy, how many. A build that
// defines RIZIVIZ_SCALAR_VECTORS runs them one pixel at a time: smaller code, slower.
#ifdef RIZIVIZ_SCALAR_VECTORS
constexpr int kBaselineLanes = 1, kBaselineGroups = 1;
#else
constexpr int kBaselineLanes = 2, kBaselineGroups = 4;
#endif

template <int W>
struct VectorLanes {
    typedef double Doubles __attribute__((vector_size(W * sizeof(double))));
    typedef float Floats __attribute__((vector_size(W * sizeof(float))));
    typedef int64_t Lanes __attribute__((vector_size(W * sizeof(int64_t))));
    typedef int32_t Int32s __attribute__((vector_size(W * sizeof(int32_t))));
};
template <int W>
using Doubles = typename VectorLanes<W>::Doubles;
template <int W>
using Floats = typename VectorLanes<W>::Floats;
// 64-bit lanes: the results of comparing Doubles (all bits set for true), and counters.
template <int W>
using Lanes = typename VectorLanes<W>::Lanes;
template <int W>
using Int32s = typename VectorLanes<W>::Int32s;

// Whether the processor has 512-bit vectors (the wide code paths). Only x86 has them
// (WebAssembly, for one, runs the baseline paths); a build that defines
// RIZIVIZ_BASELINE_VECTORS keeps only the baseline paths. Both give the same pixels.
inline bool hasWideVectors() {
#if defined(__x86_64__) && !defined(RIZIVIZ_BASELINE_VECTORS)
    return __builtin_cpu_supports("avx512f");
#else
    return false;
#endif
}

}  // namespace texgen
