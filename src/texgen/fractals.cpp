// Fractal generators: Mandelbrot and Julia escape counts, the iterated-function fern.
#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "platform/numbers.h"
#include "platform/random.h"
#include "texgen/layer_access.h"
#include "texgen/operators.h"
#include "texgen/vector_lanes.h"

namespace texgen {

namespace {

inline void setGrey(uint8_t* pixel, uint8_t v) {
    pixel[0] = pixel[1] = pixel[2] = v;
}

// Blocks of pixels are iterated side by side: G groups of W lanes, the groups independent
// so that the pipelines stay busy. Every lane does exactly the arithmetic of one pixel
// alone. Escape is for good: |c| < 1.2 for every argument, so from |z| >= 2 on |z| only
// grows (on to infinity or not-a-number, which fail every test) and the rounding to
// single precision is far too small to undo that. A lane's count is therefore simply the
// number of tests it passed, and an escaped lane may go on iterating with the others.

// The widest block: 8 lanes x 4 groups.
constexpr int kMaxPixels = 32;
// Steps between the tests whether a block is done.
constexpr int kLeg = 8;

// The generic form widens the floats back in two halves; one instruction does it whole.
// Not forced inline: it can be inlined only once the kernel sits in its 512-bit caller.
[[gnu::target("avx512f")]] inline void roundToSingleWide(Doubles<8>& v) {
#ifdef __x86_64__
    v = _mm512_maskz_cvtps_pd(0xFF, _mm512_maskz_cvtpd_ps(0xFF, v));
#else
    v = __builtin_convertvector(__builtin_convertvector(v, Floats<8>), Doubles<8>);
#endif
}

// A branch rather than a specialisation for 8 lanes: clang gives a specialisation
// the template's forced inlining and then refuses it outside 512-bit code.
template <int W>
[[gnu::always_inline]] inline void roundToSingle(Doubles<W>& v) {
    if constexpr (W == 8)
        roundToSingleWide(v);
    else
        v = __builtin_convertvector(__builtin_convertvector(v, Floats<W>), Doubles<W>);
}

// Adds to `bits` the bits in which a and b differ.
template <int W>
[[gnu::always_inline]] inline void addDifference(Lanes<W>& bits, const Doubles<W>& a,
                                                 const Doubles<W>& b) {
    bits |= reinterpret_cast<Lanes<W>>(a) ^ reinterpret_cast<Lanes<W>>(b);
}

// Whether any lane of any group is set.
template <int W, int G>
[[gnu::always_inline]] inline bool anySet(const Lanes<W> (&v)[G]) {
    Lanes<W> any = v[0];
    for (int g = 1; g < G; ++g) any |= v[g];
    for (int l = 1; l < W; ++l) any[0] |= any[l];
    return any[0] != 0;
}

// Per column: the Mandelbrot real parts and the Julia start values.
struct FractalTables {
    double column[kMaxSide + kMaxPixels];
};

FractalTables tables;

// Iterations until |z|^2 exceeds 16 (z starting at c), 255 when all 256 stay inside,
// for the W x G columns from `re` on. The real part is kept in single precision, the
// imaginary part in double. A lane whose count is behind the iterations run has escaped.
template <int W, int G>
[[gnu::always_inline]] inline void escapeCounts(const double* re, double im, int64_t* result) {
    Doubles<W> cr[G], zr[G], zi[G];
    Lanes<W> count[G], inside[G];
    std::memcpy(cr, re, sizeof cr);
    for (int g = 0; g < G; ++g) {
        zr[g] = cr[g];
        zi[g] = Doubles<W>{} + im;
        count[g] = Lanes<W>{};
    }
    for (int n = kLeg; n <= 256; n += kLeg) {
        for (int k = 0; k < kLeg; ++k) {
#pragma GCC unroll 4
            for (int g = 0; g < G; ++g) {
                const Doubles<W> zr2 = zr[g] * zr[g], zi2 = zi[g] * zi[g];
                count[g] -= zr2 + zi2 <= 16;
                Doubles<W> nextRe = zr2 - zi2 + cr[g];
                roundToSingle<W>(nextRe);
                zi[g] = 2 * zr[g] * zi[g] + im;
                zr[g] = nextRe;
            }
        }
        for (int g = 0; g < G; ++g) inside[g] = count[g] == n;
        if (!anySet<W, G>(inside)) break;
    }
    for (int g = 0; g < G; ++g)
        for (int l = 0; l < W; ++l) result[g * W + l] = std::min<int64_t>(count[g][l], 255);
}

// Steps of the Julia iteration from z = (re[..], im): each step first takes m = |z|^2
// and then moves z; the run stops after the step whose m reached 4 (one step late) or
// after 120 steps. A lane counts the steps whose m stayed below 4.
//
// After every leg z is compared with its value a leg before: a lane that is back there
// and has not escaped repeats a cycle whose every m was below 4, so it would run all 120
// steps; its count is raised past 120 and it needs no further steps.
template <int W, int G>
[[gnu::always_inline]] inline void juliaSteps(const double* re, double im, double cr, double ci,
                                              int64_t* result) {
    Doubles<W> zr[G], zi[G], savedRe[G], savedIm[G];
    Lanes<W> count[G], active[G];
    std::memcpy(zr, re, sizeof zr);
    for (int g = 0; g < G; ++g) {
        zi[g] = Doubles<W>{} + im;
        savedRe[g] = zr[g];
        savedIm[g] = zi[g];
        count[g] = Lanes<W>{};
    }
    for (int i = kLeg; i <= 120; i += kLeg) {
        for (int k = 0; k < kLeg; ++k) {
#pragma GCC unroll 4
            for (int g = 0; g < G; ++g) {
                const Doubles<W> zr2 = zr[g] * zr[g], zi2 = zi[g] * zi[g];
                count[g] -= zr2 + zi2 < 4;
                Doubles<W> nextRe = zr2 - zi2 + cr;
                roundToSingle<W>(nextRe);
                zi[g] = 2 * zr[g] * zi[g] + ci;
                roundToSingle<W>(zi[g]);
                zr[g] = nextRe;
            }
        }
        for (int g = 0; g < G; ++g) {
            const Doubles<W> m = zr[g] * zr[g] + zi[g] * zi[g];
            Lanes<W> moved = {};  // zero where z is back, bit for bit
            addDifference<W>(moved, zr[g], savedRe[g]);
            addDifference<W>(moved, zi[g], savedIm[g]);
            // Masks are combined by selection: and-ing two comparisons makes the
            // compiler go lane by lane.
            count[g] |= ((m < 4 ? moved : 1) == 0) & 128;
            active[g] = (count[g] < 128 ? m : 4) < 4;
            savedRe[g] = zr[g];
            savedIm[g] = zi[g];
        }
        if (!anySet<W, G>(active)) break;
    }
    for (int g = 0; g < G; ++g)
        for (int l = 0; l < W; ++l) result[g * W + l] = std::min<int64_t>(count[g][l] + 1, 120);
}

// Grey of every pixel of the layer, W x G pixels at a time.
template <int W, int G>
[[gnu::always_inline]] inline void mandelbrotRows(uint8_t* out, int n, double y0, double dy) {
    int64_t counts[W * G];
    double im = y0;
    for (int i = 0; i < n; ++i, im += dy) {
        uint8_t* row = out + size_t(i) * n * 4;
        for (int j = 0; j < n; j += W * G) {
            escapeCounts<W, G>(tables.column + j, im, counts);
            for (int l = 0; l < W * G && j + l < n; ++l)
                setGrey(row + 4 * (j + l), uint8_t(counts[l]));
        }
    }
}

template <int W, int G>
[[gnu::always_inline]] inline void juliaRows(uint8_t* out, int n, double cr, double ci) {
    int64_t steps[W * G];
    for (int y = 0; y < n; ++y) {
        uint8_t* row = out + size_t(y) * n * 4;
        const double startIm = float(y) / float(n);
        for (int x = 0; x < n; x += W * G) {
            juliaSteps<W, G>(tables.column + x, startIm, cr, ci, steps);
            for (int l = 0; l < W * G && x + l < n; ++l) {
                const float f = float(120 - steps[l]);
                const int v = 255 - int(f * (1.0 / 120) * 255);
                setGrey(row + 4 * (x + l), uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)));
            }
        }
    }
}

// Processors with 512-bit vectors take blocks of 8 lanes x 4 groups, others
// kBaselineLanes x kBaselineGroups (the baseline instruction set). All give the same
// bytes: no fused multiply-adds (the library is built without contraction), the same
// operations in the same order.
[[gnu::target("avx512f")]] void mandelbrotRowsWide(uint8_t* out, int n, double y0, double dy) {
    mandelbrotRows<8, 4>(out, n, y0, dy);
}
void mandelbrotRowsBaseline(uint8_t* out, int n, double y0, double dy) {
    mandelbrotRows<kBaselineLanes, kBaselineGroups>(out, n, y0, dy);
}
[[gnu::target("avx512f")]] void juliaRowsWide(uint8_t* out, int n, double cr, double ci) {
    juliaRows<8, 4>(out, n, cr, ci);
}
void juliaRowsBaseline(uint8_t* out, int n, double cr, double ci) {
    juliaRows<kBaselineLanes, kBaselineGroups>(out, n, cr, ci);
}

}  // namespace

void mandelbrot(OperatorRecord& op) {
    const int n = gen.textureSize;
    const int* a = op.opArgs;
    const double x0 = a[0] * 10 * 0.000125 - 0.777;
    const double y0 = a[2] * 10 * 0.000125 - 0.777;
    const double dx = platform::toSingle(a[1] * 10 * 0.000125 / n);
    const double dy = platform::toSingle(a[3] * 10 * 0.000125 / n);
    // The real part grows by dx per column in single precision, the same on every row.
    double re = platform::toSingle(x0);
    for (int j = 0; j < n + kMaxPixels; ++j, re = platform::toSingle(re + dx))
        tables.column[j] = re;
    if (hasWideVectors())
        mandelbrotRowsWide(op.currentLayer, n, y0, dy);
    else
        mandelbrotRowsBaseline(op.currentLayer, n, y0, dy);
}

void julia(OperatorRecord& op) {
    const int n = gen.textureSize;
    const double cr = platform::toSingle(-op.opArgs[0] * 20 * 0.000125);
    const double ci = platform::toSingle(-op.opArgs[1] * 20 * 0.000125);
    for (int x = 0; x < n + kMaxPixels; ++x) tables.column[x] = float(x) / float(n);
    if (hasWideVectors())
        juliaRowsWide(op.currentLayer, n, cr, ci);
    else
        juliaRowsBaseline(op.currentLayer, n, cr, ci);
}

void fern(OperatorRecord& op) {
    const int n = gen.textureSize;
    uint8_t* out = op.currentLayer;
    const int* a = op.opArgs;
    clearColour(op);
    platform::srand(0);
    const int cx = n * 113 / 256, sx = n * 27 / 256;
    const int cy = n * 24 / 256, sy = n * 18 / 256;
    // Coefficient k (0..4) of a custom map, from arguments a3..a7.
    auto custom = [a](int k) { return (a[2 + k] - 128) / 128.0; };

    double u = 0, v = 0;
    const int steps = a[1] * 1000 - 1;
    for (int step = 0; step < steps; ++step) {
        const double r = platform::rand() / 32768.0;
        double c[5];
        if (r <= 0.1) {
            if (a[0] == 2) {
                for (int k = 0; k < 5; ++k) c[k] = custom(k);
            } else {
                c[0] = 0, c[1] = 0, c[2] = 0, c[3] = 0.16, c[4] = 0;
            }
        } else if (r <= 0.86) {
            if (a[0] == 0) {
                for (int k = 0; k < 4; ++k) c[k] = custom(k);
                c[4] = (a[6] - 128) / 64.0;
            } else {
                c[0] = 0.85, c[1] = 0.04, c[2] = -0.04, c[3] = 0.85, c[4] = 1.6;
            }
        } else if (r <= 0.93) {
            if (a[0] == 1) {
                for (int k = 0; k < 5; ++k) c[k] = custom(k);
            } else {
                c[0] = 0.2, c[1] = -0.26, c[2] = 0.23, c[3] = 0.22, c[4] = 1.6;
            }
        } else if (a[0] == 1) {
            c[0] = (128 - a[2]) / 128.0, c[1] = (128 - a[3]) / 128.0;
            c[2] = (a[4] - 128) / 128.0, c[3] = (a[5] - 128) / 128.0;
            c[4] = (128 - a[6]) / 128.0;
        } else {
            c[0] = -0.15, c[1] = 0.28, c[2] = 0.26, c[3] = 0.24, c[4] = 0.44;
        }
        const double nextU = c[3] * u + c[2] * v + c[4];
        const double nextV = c[1] * u + c[0] * v;
        u = nextU, v = nextV;
        // Compared as doubles first: a diverging custom map must not overflow the
        // conversion (NaN fails both tests).
        const double column = sx * v + cx, row = sy * u + cy;
        if (column >= 1 && column < n && row >= 1 && row < n)
            setGrey(out + (size_t(int(row)) * n + size_t(int(column))) * 4, 255);
    }
}

}  // namespace texgen
