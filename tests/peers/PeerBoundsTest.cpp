// The loopback peers under hostile clients: bodies beyond the cap, wrong methods and bodiless POSTs get
// a JSON error answer; the back end's memory stays bounded; the executables refuse bad arguments.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <string>

#include "core/NSJson.h"
#include "peers/analytics/AnalyticsPeer.h"
#include "peers/backend/BackendServer.h"
#include "peers/helpdesk/HelpdeskPeer.h"
#include "peers/support/PeerBounds.h"

extern char** environ;

namespace {

// A child process with its standard output and error on one pipe.
struct Child {
    pid_t pid = -1;
    int out = -1;
    Child(const std::string& exe, const std::vector<std::string>& args) {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ), 0) << exe;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out = fds[0];
    }
    ~Child() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (out >= 0) ::close(out);
    }
    // Reads until the text matches or the stream ends.
    std::string ReadUntil(const std::regex& re) {
        std::string text;
        char buf[512];
        while (!std::regex_search(text, re)) {
            const ssize_t n = ::read(out, buf, sizeof buf);
            if (n <= 0) break;
            text.append(buf, static_cast<std::size_t>(n));
        }
        return text;
    }
    int Wait() {
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// Sends one request over a raw socket, the body streamed from a small buffer; answers the status line
// and the body of the answer.
struct RawAnswer {
    int status = 0;
    std::string body;
};
RawAnswer SendRaw(int port, const std::string& head, std::size_t bodyBytes) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
    const std::string chunk(64 * 1024, 'x');
    for (std::size_t sent = 0; sent < bodyBytes;) {
        const ssize_t n = ::send(fd, chunk.data(), std::min(chunk.size(), bodyBytes - sent), MSG_NOSIGNAL);
        if (n <= 0) break;  // the server may answer and close early
        sent += static_cast<std::size_t>(n);
    }
    std::string answer;
    char buf[4096];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) answer.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    RawAnswer out;
    if (answer.rfind("HTTP/1.1 ", 0) == 0) out.status = std::atoi(answer.c_str() + 9);
    if (auto at = answer.find("\r\n\r\n"); at != std::string::npos) out.body = answer.substr(at + 4);
    return out;
}

std::string Post(const std::string& path, std::size_t length) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(length) + "\r\nConnection: close\r\n\r\n";
}

long HighWaterKiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

bool IsJsonObject(const std::string& text) { return Core::NSJson::ParseAsJsonObjectOrDefault(text).has_value(); }

}  // namespace

TEST(PeerBounds, BackendAnswersHostileRequestsWithJsonErrors) {
    Peers::Backend::BackendServer server;
    const int port = server.Start(0);
    const auto big = SendRaw(port, Post("/auth/login-guest", Peers::MaxRequestBodyBytes + 1), Peers::MaxRequestBodyBytes + 1);
    EXPECT_EQ(big.status, 413);
    EXPECT_TRUE(IsJsonObject(big.body)) << big.body;
    EXPECT_NE(big.body.find("PayloadTooLarge"), std::string::npos) << big.body;

    httplib::Client client("127.0.0.1", port);
    const auto wrong = client.Delete("/venue");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 405);
    EXPECT_EQ(wrong->get_header_value("Allow"), "GET");
    EXPECT_TRUE(IsJsonObject(wrong->body)) << wrong->body;
    EXPECT_EQ(client.Patch("/nowhere", "", "application/json")->status, 404);

    const auto bodiless = SendRaw(port, "POST /auth/guest HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", 0);
    EXPECT_GE(bodiless.status, 400);
    EXPECT_TRUE(IsJsonObject(bodiless.body)) << bodiless.status << " " << bodiless.body;
}

TEST(PeerBounds, BackendJournalKeepsTheLatestRequestsOnly) {
    Peers::Backend::BackendOptions options;
    options.journalCapacity = 5;
    Peers::Backend::BackendServer server(options);
    httplib::Client client("127.0.0.1", server.Start(0));
    for (int i = 0; i < 12; ++i) client.Get("/nowhere/" + std::to_string(i));
    const auto journal = server.Journal();
    ASSERT_EQ(journal.size(), 5u);
    EXPECT_EQ(journal.front().path, "/nowhere/7");
    EXPECT_EQ(journal.back().path, "/nowhere/11");
    EXPECT_EQ(journal.back().status, 404);
}

TEST(PeerBounds, HelpdeskAndAnalyticsCapBodiesAndMethods) {
    Peers::HelpdeskPeer helpdesk;
    const int hp = helpdesk.Start(0);
    const auto big = SendRaw(hp, Post("/api/v2/tickets.json", Peers::MaxRequestBodyBytes + 1), Peers::MaxRequestBodyBytes + 1);
    EXPECT_EQ(big.status, 413);
    EXPECT_TRUE(IsJsonObject(big.body)) << big.body;
    EXPECT_EQ(httplib::Client("127.0.0.1", hp).Delete("/api/v2/tickets.json")->status, 405);

    Peers::AnalyticsPeer analytics;
    const int ap = analytics.Start(0);
    const auto bigBatch = SendRaw(ap, Post("/batch", Peers::MaxRequestBodyBytes + 1), Peers::MaxRequestBodyBytes + 1);
    EXPECT_EQ(bigBatch.status, 413);
    EXPECT_TRUE(IsJsonObject(bigBatch.body)) << bigBatch.body;
    const auto get = httplib::Client("127.0.0.1", ap).Get("/batch");
    EXPECT_EQ(get->status, 405);
    EXPECT_TRUE(IsJsonObject(get->body)) << get->body;
}

// The figure of the bound: the back-end executable's peak resident memory while large bodies arrive.
TEST(PeerBounds, BackendMemoryStaysBoundedUnderLargeBodies) {
    Child backend(ZORVA_BACKEND_EXE, {"--port", "0"});
    const std::string banner = backend.ReadUntil(std::regex("listening on 127.0.0.1:(\\d+)\\n"));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(banner, m, std::regex("127.0.0.1:(\\d+)"))) << banner;
    const int port = std::stoi(m[1]);
    const char* count = std::getenv("ZORVA_LARGE_BODIES");  // 50 for the figure; a few by default
    const int bodies = count ? std::atoi(count) : 3;
    constexpr std::size_t fifty = std::size_t{50} << 20;
    const long before = HighWaterKiB(backend.pid);
    for (int i = 0; i < bodies; ++i) {
        const auto answer = SendRaw(port, Post("/auth/login-guest", fifty), fifty);
        ASSERT_EQ(answer.status, 413) << i;
        EXPECT_TRUE(IsJsonObject(answer.body)) << answer.body;
    }
    const long after = HighWaterKiB(backend.pid);
    std::printf("back end VmHWM: %ld KiB before, %ld KiB after %d bodies of 50 MB\n", before, after, bodies);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' own shadow and quarantine make the starting figure large: only growth is bounded.
    EXPECT_LT(after - before, 16 * 1024);
#else
    EXPECT_LT(after, 64 * 1024);
#endif
}

TEST(PeerBounds, ExecutablesRefuseBadArgumentsWithAUsageLine) {
    struct Case {
        std::string exe;
        std::vector<std::string> args;
        int code;
        std::string says;
    };
    const Case cases[] = {
        {ZORVA_BACKEND_EXE, {"--bogus"}, 2, "usage:"},
        {ZORVA_BACKEND_EXE, {"--port", "12x"}, 2, "invalid port: 12x"},
        {ZORVA_BACKEND_EXE, {"--port", "70000"}, 2, "invalid port"},
        {ZORVA_BACKEND_EXE, {"--db", "/nonexistent-folder/store.db"}, 1, "/nonexistent-folder/store.db"},
        {ZORVA_HELPDESK_EXE, {"--bogus"}, 2, "usage:"},
        {ZORVA_HELPDESK_EXE, {"--port", "-1"}, 2, "invalid port"},
        {ZORVA_HELPDESK_EXE, {"--port"}, 2, "usage:"},
        {ZORVA_ANALYTICS_EXE, {"extra"}, 2, "usage:"},
        {ZORVA_ANALYTICS_EXE, {"--port", ""}, 2, "invalid port"},
#ifdef ZORVA_MATCHSERVER_EXE
        {ZORVA_MATCHSERVER_EXE, {"--bogus"}, 2, "usage:"},
        {ZORVA_MATCHSERVER_EXE, {"--port", "1.5"}, 2, "invalid port"},
        {ZORVA_MATCHSERVER_EXE, {"--venues", "/nonexistent-folder/venues.json"}, 2, "/nonexistent-folder/venues.json"},
#endif
    };
    for (const auto& c : cases) {
        Child child(c.exe, c.args);
        const std::string text = child.ReadUntil(std::regex("(?!)"));  // to the end
        EXPECT_EQ(child.Wait(), c.code) << c.exe << " " << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << c.exe << ": " << text;
    }
}
