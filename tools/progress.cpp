/*
 * Draws the bar by rewriting one stderr line with a carriage return, and estimates the remaining
 * time from the average speed since construction. Updates set the total and redraw; finish draws
 * the full bar and ends the line. Off a terminal nothing is printed.
 */
#include "progress.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace tool {

namespace {
double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Progress::Progress(std::string label, uint64_t total, const char* unit)
    : label_(std::move(label)),
      total_(total ? total : 1),
      unit_(unit),
      start_(now()),
      tty_(isatty(2)) {}

void Progress::update(uint64_t done) {
    if (!tty_) return;
    const double t = now();
    // Limits drawing to about ten times a second, but lets the completed state through.
    if (t - lastDraw_ < 0.1 && done < total_) return;
    lastDraw_ = t;
    const double fraction = double(done) / double(total_);
    const int width = 30;
    const int filled = int(fraction * width);
    const double elapsed = t - start_;
    // Ten seconds spent at fraction 0.25 leave 10 * 0.75 / 0.25 = 30 seconds.
    const double left = fraction > 0 ? elapsed * (1 - fraction) / fraction : 0;
    std::fprintf(stderr, "\r%s [%.*s%*s] %3d%%  %llu/%llu", label_.c_str(), filled,
                 "##############################", width - filled, "", int(fraction * 100),
                 (unsigned long long)done, (unsigned long long)total_);
    if (unit_ && elapsed > 0) std::fprintf(stderr, "  %.1f %s/s", double(done) / elapsed, unit_);
    std::fprintf(stderr, "  %.0fs left ", left);
    std::fflush(stderr);
}

void Progress::update(uint64_t done, uint64_t total) {
    // A zero total becomes 1, since update divides by it.
    total_ = total ? total : 1;
    update(done);
}

void Progress::finish() {
    if (!tty_) return;
    update(total_);
    std::fprintf(stderr, "\n");
}

}  // namespace tool
