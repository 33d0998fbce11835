#pragma once
// The notes the two players of the two-window run and the test that starts them leave each other in
// a shared folder: one small text file per fact, written whole (a temporary file, then a rename), so
// a reader never sees half a note.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace Duo {

inline void WriteNote(const std::filesystem::path& dir, const std::string& name, const std::string& text) {
    const auto temporary = dir / (name + ".part");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::filesystem::rename(temporary, dir / name);
}

inline std::optional<std::string> ReadNote(const std::filesystem::path& dir, const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// "key=value" lines.
inline std::optional<std::string> Field(const std::string& note, const std::string& key) {
    std::istringstream lines(note);
    for (std::string line; std::getline(lines, line);)
        if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == '=') return line.substr(key.size() + 1);
    return std::nullopt;
}

}  // namespace Duo
