#pragma once
// Bytes as lower-case hex pairs separated by spaces ("cc 05 a1"), for readable byte-exact assertions.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace TestSupport {

inline std::string SpacedHex(const std::vector<std::uint8_t>& bytes) {
    std::string s;
    char buf[4];
    for (auto x : bytes) {
        std::snprintf(buf, sizeof buf, "%02x ", x);
        s += buf;
    }
    if (!s.empty()) s.pop_back();
    return s;
}

}  // namespace TestSupport
