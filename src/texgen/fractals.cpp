// Fractal generators: Mandelbrot and Julia escape counts, the iterated-function fern.
#include <cstring>

#include "platform/numbers.h"
#include "platform/random.h"
#include "texgen/layer_access.h"
#include "texgen/operators.h"

namespace texgen {

namespace {

inline void setGrey(uint8_t* pixel, uint8_t v) {
    pixel[0] = pixel[1] = pixel[2] = v;
}

// Eight pixels are iterated side by side, as four independent pairs (one pair fills a
// register of the baseline instruction set; four keep the pipelines busy). Every lane
// does exactly the arithmetic of one pixel alone; a lane that has finished is parked
// at z = 0 so it stays finite.
constexpr int kLanes = 2;
constexpr int kGroups = 4;
constexpr int kPixels = kLanes * kGroups;
using Doubles = double __attribute__((vector_size(kLanes * sizeof(double))));
using Floats = float __attribute__((vector_size(kLanes * sizeof(float))));
using Lanes = int64_t __attribute__((vector_size(kLanes * sizeof(int64_t))));

// The helpers take vectors by reference: passing them by value would use an ABI
// that depends on the instruction set the build targets.
inline void roundToSingle(Doubles& v) {
    v = __builtin_convertvector(__builtin_convertvector(v, Floats), Doubles);
}

inline void park(Doubles& v, const Lanes& finished) {
    v = reinterpret_cast<Doubles>(reinterpret_cast<Lanes>(v) & ~finished);
}

inline bool allSet(const Lanes (&v)[kGroups]) {
    Lanes all = v[0];
    for (int g = 1; g < kGroups; ++g) all &= v[g];
    for (int l = 1; l < kLanes; ++l) all[0] &= all[l];
    return all[0] != 0;
}

// Per column: the Mandelbrot real parts and the Julia start values.
struct FractalTables {
    double column[kMaxSide + kPixels];
    int64_t result[kPixels];
};

FractalTables tables;

// Iterations until |z|^2 exceeds 16 (z starting at c), 255 when all 256 stay inside,
// for the eight columns from `re` on, into tables.result. The real part is kept in
// single precision, the imaginary part in double.
void escapeCounts(const double* re, double im) {
    Doubles cr[kGroups], zr[kGroups], zi[kGroups];
    Lanes finished[kGroups], count[kGroups];
    std::memcpy(cr, re, sizeof cr);
    for (int g = 0; g < kGroups; ++g) {
        zr[g] = cr[g];
        zi[g] = Doubles{} + im;
        finished[g] = Lanes{};
        count[g] = Lanes{} + 255;
    }
    for (int64_t n = 0; n < 256; ++n) {
#pragma GCC unroll 4
        for (int g = 0; g < kGroups; ++g) {
            const Doubles zr2 = zr[g] * zr[g], zi2 = zi[g] * zi[g];
            const Lanes escaped = (zr2 + zi2 > 16) & ~finished[g];
            count[g] = (count[g] & ~escaped) | (n & escaped);
            finished[g] |= escaped;
            Doubles nextRe = zr2 - zi2 + cr[g];
            roundToSingle(nextRe);
            zi[g] = 2 * zr[g] * zi[g] + im;
            zr[g] = nextRe;
            park(zi[g], finished[g]);
            park(zr[g], finished[g]);
        }
        if (allSet(finished)) break;
    }
    std::memcpy(tables.result, count, sizeof count);
}

// Steps of the Julia iteration from z = (re[0..7], im) into tables.result: each step
// first takes m = |z|^2 and then moves z; the run stops after the step whose m
// reached 4 (one step late) or after 120 steps.
void juliaSteps(const double* re, double im, double cr, double ci) {
    Doubles zr[kGroups], zi[kGroups];
    Lanes finished[kGroups], steps[kGroups];
    std::memcpy(zr, re, sizeof zr);
    for (int g = 0; g < kGroups; ++g) {
        zi[g] = Doubles{} + im;
        finished[g] = Lanes{};
        steps[g] = Lanes{} + 120;
    }
    for (int64_t i = 1; i <= 120; ++i) {
#pragma GCC unroll 4
        for (int g = 0; g < kGroups; ++g) {
            const Doubles zr2 = zr[g] * zr[g], zi2 = zi[g] * zi[g];
            const Lanes stopped = (zr2 + zi2 >= 4) & ~finished[g];
            Doubles nextRe = zr2 - zi2 + cr;
            roundToSingle(nextRe);
            zi[g] = 2 * zr[g] * zi[g] + ci;
            roundToSingle(zi[g]);
            zr[g] = nextRe;
            steps[g] = (steps[g] & ~stopped) | (i & stopped);
            finished[g] |= stopped;
            park(zi[g], finished[g]);
            park(zr[g], finished[g]);
        }
        if (allSet(finished)) break;
    }
    std::memcpy(tables.result, steps, sizeof steps);
}

}  // namespace

void mandelbrot(OperatorRecord& op) {
    const int n = gen.textureSize;
    uint8_t* out = op.currentLayer;
    const int* a = op.opArgs;
    const double x0 = a[0] * 10 * 0.000125 - 0.777;
    const double y0 = a[2] * 10 * 0.000125 - 0.777;
    const double dx = platform::toSingle(a[1] * 10 * 0.000125 / n);
    const double dy = platform::toSingle(a[3] * 10 * 0.000125 / n);
    // The real part grows by dx per column in single precision, the same on every row.
    double re = platform::toSingle(x0);
    for (int j = 0; j < n + kPixels; ++j, re = platform::toSingle(re + dx)) tables.column[j] = re;
    double im = y0;
    for (int i = 0; i < n; ++i, im += dy) {
        uint8_t* row = out + size_t(i) * n * 4;
        for (int j = 0; j < n; j += kPixels) {
            escapeCounts(tables.column + j, im);
            for (int l = 0; l < kPixels && j + l < n; ++l)
                setGrey(row + 4 * (j + l), uint8_t(tables.result[l]));
        }
    }
}

void julia(OperatorRecord& op) {
    const int n = gen.textureSize;
    uint8_t* out = op.currentLayer;
    const double cr = platform::toSingle(-op.opArgs[0] * 20 * 0.000125);
    const double ci = platform::toSingle(-op.opArgs[1] * 20 * 0.000125);
    for (int x = 0; x < n + kPixels; ++x) tables.column[x] = float(x) / float(n);
    for (int y = 0; y < n; ++y) {
        uint8_t* row = out + size_t(y) * n * 4;
        const double startIm = float(y) / float(n);
        for (int x = 0; x < n; x += kPixels) {
            juliaSteps(tables.column + x, startIm, cr, ci);
            for (int l = 0; l < kPixels && x + l < n; ++l) {
                const float f = float(120 - tables.result[l]);
                const int v = 255 - int(f * (1.0 / 120) * 255);
                setGrey(row + 4 * (x + l), uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)));
            }
        }
    }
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
