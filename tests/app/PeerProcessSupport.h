#pragma once
// A loopback peer (back-end double, match server) run as a process of its own for one test: started
// with its arguments and extra environment, its output in a file, its port read from the
// "listening on 127.0.0.1:N" line it prints; stopped (SIGTERM, then waited for) at the end or on demand.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/ProcessWait.h"

extern char** environ;

namespace TestSupport {

class PeerProcess {
public:
    PeerProcess(std::vector<std::string> args, std::filesystem::path output, std::vector<std::string> extraEnvironment = {})
        : args_(std::move(args)), output_(std::move(output)), extra_(std::move(extraEnvironment)) {
        Start();
    }
    ~PeerProcess() { Stop(); }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Starts the program again with the same arguments (after Stop) and waits until it listens.
    bool Start() {
        if (Running()) return true;
        std::vector<std::string> env = extra_;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        std::vector<char*> argv, envp;
        for (auto& a : args_) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::size_t before = Output().size();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, output_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        if (pid_ <= 0) return false;
        port_ = 0;
        WaitFor([&] { return (port_ = PortAfter(before)) > 0 || !Running(); });
        return port_ > 0;
    }
    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
    }
    bool Running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) pid_ = 0;
        return pid_ > 0;
    }
    int Port() const { return port_; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::string Output() const { return Slurp(output_); }

private:
    int PortAfter(std::size_t offset) const {
        static const std::regex listening(R"(listening on 127\.0\.0\.1:(\d+))");
        const std::string text = Output();
        if (text.size() <= offset) return 0;
        const std::string fresh = text.substr(offset);
        std::smatch m;
        return std::regex_search(fresh, m, listening) ? std::stoi(m[1]) : 0;
    }
    std::vector<std::string> args_;
    std::filesystem::path output_;
    std::vector<std::string> extra_;
    pid_t pid_ = 0;
    int port_ = 0;
};

}  // namespace TestSupport
