// Fractal generators: Mandelbrot and Julia escape counts, the iterated-function fern.
#include "platform/numbers.h"
#include "platform/random.h"
#include "texgen/operators.h"

namespace texgen {

namespace {

inline void setGrey(uint8_t* pixel, uint8_t v) {
    pixel[0] = pixel[1] = pixel[2] = v;
}

// Iterations until |z|^2 exceeds 16 (z starting at c), 255 when all 256 stay inside.
// The real part is kept in single precision, the imaginary part in double.
inline int escapeCount(double re, double im) {
    double zr = re, zi = im;
    for (int n = 0; n < 256; ++n) {
        if (zr * zr + zi * zi > 16) return n;
        const double nextRe = platform::toSingle(zr * zr - zi * zi + re);
        zi = 2 * zr * zi + im;
        zr = nextRe;
    }
    return 255;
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
    double im = y0;
    for (int i = 0; i < n; ++i, im += dy) {
        uint8_t* row = out + size_t(i) * n * 4;
        double re = platform::toSingle(x0);
        for (int j = 0; j < n; ++j, re = platform::toSingle(re + dx))
            setGrey(row + 4 * j, uint8_t(escapeCount(re, im)));
    }
}

void julia(OperatorRecord& op) {
    const int n = gen.textureSize;
    uint8_t* out = op.currentLayer;
    const double cr = platform::toSingle(-op.opArgs[0] * 20 * 0.000125);
    const double ci = platform::toSingle(-op.opArgs[1] * 20 * 0.000125);
    for (int y = 0; y < n; ++y) {
        uint8_t* row = out + size_t(y) * n * 4;
        const double startIm = float(y) / float(n);
        for (int x = 0; x < n; ++x) {
            double zr = float(x) / float(n), zi = startIm;
            // The magnitude is the one before the step, so escape shows one step late.
            double m = 1;
            float f = 120;
            while (m < 4) {
                m = zr * zr + zi * zi;
                const double nextRe = platform::toSingle(zr * zr - zi * zi + cr);
                zi = platform::toSingle(2 * zr * zi + ci);
                zr = nextRe;
                f -= 1;
                if (f <= 0) break;
            }
            int v = 255 - int(f * (1.0 / 120) * 255);
            setGrey(row + 4 * x, uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)));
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
