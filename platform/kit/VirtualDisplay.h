#pragma once
// A display for window tests: the one $DISPLAY names, or a virtual X server (Xvfb) of our own,
// started on a free display number and stopped with this object. When neither is possible,
// `problem()` says why (tests then skip).
#include <string>
#include <sys/types.h>

namespace Kit {

class VirtualDisplay {
public:
    VirtualDisplay(int width = 1600, int height = 900);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool ok() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }

private:
    pid_t pid_ = 0;
    std::string problem_;
};

}  // namespace Kit
