#pragma once
// A virtual X display of the test's own (Xvfb, reporting its number through -displayfd), stopped at
// the end. `problem` says why there is none (no Xvfb on the machine).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace TestSupport {

class VirtualDisplay {
public:
    std::string name;     // ":N"
    std::string problem;  // empty when the display runs

    VirtualDisplay() {
        int fds[2];
        if (::pipe(fds) != 0) {
            problem = "no pipe";
            return;
        }
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args{"Xvfb", "-displayfd", fd, "-screen", "0", "1600x900x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            ::close(fds[0]);
            pid_ = 0;
            problem = "Xvfb could not be started";
            return;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (number.empty()) problem = "Xvfb did not report a display";
        else name = ":" + number;
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

private:
    pid_t pid_ = 0;
};

// The display of window tests: the one DISPLAY names, or a virtual one of our own, which DISPLAY
// then names. `problem` says why there is neither.
class WindowTestDisplay {
public:
    std::string problem;

    WindowTestDisplay() {
        if (const char* d = std::getenv("DISPLAY"); d && *d) return;
        own_ = std::make_unique<VirtualDisplay>();
        problem = own_->problem.empty() ? "" : own_->problem + " and DISPLAY is not set";
        if (problem.empty()) ::setenv("DISPLAY", own_->name.c_str(), 1);
    }

private:
    std::unique_ptr<VirtualDisplay> own_;
};

}  // namespace TestSupport
