#pragma once

#include <cstdint>
#include <string>

namespace tool {

// A one-line progress bar on stderr, drawn only when stderr is a terminal. With a
// unit ("frames") it also shows the speed in units per second.
class Progress {
  public:
    Progress(std::string label, uint64_t total, const char* unit = nullptr);
    void update(uint64_t done);
    // With a total learnt on the way.
    void update(uint64_t done, uint64_t total);
    void finish();

  private:
    std::string label_;
    uint64_t total_;
    const char* unit_;
    double start_;
    double lastDraw_ = -1.0;
    bool tty_;
};

}  // namespace tool
