// A process that cannot start threads: the address-space limit is lowered to a
// little above what is mapped now, so no new thread stack fits. Restored on scope exit.
#pragma once

#include <sys/resource.h>

#include <fstream>
#include <string>

class NoNewThreads {
  public:
    NoNewThreads() {
        getrlimit(RLIMIT_AS, &saved_);
        rlimit tight = saved_;
        tight.rlim_cur = mappedBytes() + (1 << 20);
        active_ = mappedBytes() > 0 && setrlimit(RLIMIT_AS, &tight) == 0;
    }
    ~NoNewThreads() { setrlimit(RLIMIT_AS, &saved_); }
    bool active() const { return active_; }

  private:
    static rlim_t mappedBytes() {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmSize:", 0) == 0) return rlim_t(std::stoull(line.substr(7))) * 1024;
        return 0;
    }
    rlimit saved_{};
    bool active_ = false;
};
