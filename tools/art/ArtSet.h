#pragma once
// The whole shipped art set, built in memory and written to two folders:
//   assets root:  GameAssets/ (the shipped index, the shipped item list and the shipped items' folders),
//                 Static/ (coin, gem, suit icons, rank badges, item-kind icons, with static-assets.json),
//                 Sounds/ (the sound table's clips, with sounds.json);
//   content root: <Type>/<fileGuid>/archive.zip for every item, as the content address serves them.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/art/catalogue/ItemCatalogue.h"

namespace Art {

struct OutputFile {
    std::string path;  // relative to its root, with forward slashes
    std::vector<std::uint8_t> bytes;
};

struct ArtSet {
    std::vector<OutputFile> assets;
    std::vector<OutputFile> content;
};

// The files of one item's content folder, by file name (the names its config lists).
std::map<std::string, std::vector<std::uint8_t>> DrawItemFiles(const Catalogue::ItemDef& item);
// A zip archive of the given files at its root, with fixed dates (the same bytes for the same files).
std::vector<std::uint8_t> ZipFiles(const std::map<std::string, std::vector<std::uint8_t>>& files);

ArtSet BuildArtSet();
// Writes every file (only those whose bytes changed, so rebuilds keep their dates). Throws on failure.
void WriteFiles(const std::vector<OutputFile>& files, const std::filesystem::path& root);

}  // namespace Art
