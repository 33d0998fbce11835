#pragma once
// What this process holds, read from /proc: its threads and its memory maps.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

namespace OnlineTest {

inline std::size_t MemoryMaps() {
    std::ifstream maps("/proc/self/maps");
    std::size_t n = 0;
    for (std::string line; std::getline(maps, line);) ++n;
    return n;
}

inline std::size_t Threads() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

}  // namespace OnlineTest
