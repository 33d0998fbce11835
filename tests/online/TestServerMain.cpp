// The test server as a process, for peers written in other languages: the server core on its
// thread over TCP on a free loopback port. Prints "PORT <n>" and serves until stdin closes.
#include <cstdio>
#include <iostream>
#include <string>

#include "ServerHarness.h"
#include "core/Log.h"

int main() {
    Core::Log::SetStderrEnabled(true);
    OnlineTest::ServerHarness server;
    std::printf("PORT %d\n", server.port);
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
