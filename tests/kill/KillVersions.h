#pragma once
// The two versions the kill test's writer alternates between, known to the writer and the checker.
#include <zip.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rules/zorva/ZorvaGameHistory.h"

namespace KillTest {

// Version 0 is small, version 1 larger, so the two never share a length.
inline std::shared_ptr<Game::Zorva::ZorvaGameHistory> SavedGame(int version) {
    auto h = std::make_shared<Game::Zorva::ZorvaGameHistory>();
    h->options = Game::Zorva::ZorvaOptions();
    h->gameSeed = 100 + version;
    for (int i = 0; i < (version == 0 ? 10 : 4000); ++i) {
        auto bid = std::make_unique<Game::Zorva::ZorvaPlayerBidEvent>();
        bid->playerIndex = i % 4;
        h->gameEvents.push_back(std::move(bid));
    }
    // A few megabytes of text make the file write itself take a while.
    auto check = std::make_unique<Game::Zorva::ZorvaMissionCheckEvent>();
    check->messages = std::vector<std::string>(version == 0 ? 1 : 64, std::string(64 * 1024, 'm'));
    h->gameEvents.push_back(std::move(check));
    return h;
}

inline std::string SettingsPayload(int version) { return std::string(version == 0 ? 1000 : 400000, 'a' + version); }

// Files of the content version: (name, text) pairs.
inline std::vector<std::pair<std::string, std::string>> ContentFiles(int version) {
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < (version == 0 ? 3 : 40); ++i)
        files.emplace_back("part" + std::to_string(i) + ".txt", std::string(20000 + i, static_cast<char>('A' + version)));
    files.emplace_back("version.txt", std::to_string(version));
    return files;
}

inline std::vector<std::uint8_t> ContentArchive(int version) {
    static std::vector<std::uint8_t> archives[2];
    auto& out = archives[version];
    if (!out.empty()) return out;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* z = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
    zip_source_keep(memory);
    const auto files = ContentFiles(version);
    for (const auto& [name, text] : files) {
        zip_source_t* s = zip_source_buffer(z, text.data(), text.size(), 0);
        zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8);
    }
    zip_close(z);
    zip_source_open(memory);
    zip_source_seek(memory, 0, SEEK_END);
    const auto size = zip_source_tell(memory);
    zip_source_seek(memory, 0, SEEK_SET);
    out.resize(static_cast<std::size_t>(size));
    zip_source_read(memory, out.data(), static_cast<zip_uint64_t>(size));
    zip_source_close(memory);
    zip_source_free(memory);
    zip_error_fini(&error);
    return out;
}

}  // namespace KillTest
