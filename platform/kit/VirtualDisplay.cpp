/*
 * Gives window tests a display by starting Xvfb when DISPLAY is unset or empty, and undoes that on
 * destruction. The child reports its display number through a pipe, and only then is DISPLAY set
 * for this process. A positive pid_ marks a server to stop.
 */
#include "kit/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

extern char** environ;

namespace Kit {

VirtualDisplay::VirtualDisplay(int width, int height) {
    if (const char* d = std::getenv("DISPLAY"); d && *d) return;
    int fds[2];
    if (::pipe(fds) != 0) {
        problem_ = "no pipe for Xvfb";
        return;
    }
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args{"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child keeps only the pipe's write end, whose number it got as an argument.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The parent's write end is closed by now, so a child that dies gives end of file instead of a
    // full wait.
    if (rc != 0) {
        ::close(fds[0]);
        pid_ = 0;
        problem_ = "Xvfb could not be started and DISPLAY is not set";
        return;
    }
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    // Each byte may take up to ten seconds; "99" and a newline become ":99".
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) {
        problem_ = "Xvfb did not report a display";
        return;
    }
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ::unsetenv("DISPLAY");
}

}  // namespace Kit
