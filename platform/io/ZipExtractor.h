#pragma once
// Zip extraction that cannot write outside its target folder. Entries are checked before anything
// is written: absolute names, ".." segments and links that would leave the target refuse the whole
// archive. Files are unpacked into a temporary sibling folder that replaces the target only when
// every entry is complete (swapped in one step), so a failure or interruption leaves the target as it was.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>

#include "core/Cancellation.h"

namespace Io {

class ZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ZipExtractOptions {
    Core::CancellationToken token;  // checked between entries and chunks
    // Called after each entry is written, with its name (tests interrupt through it).
    std::function<void(const std::string& entryName)> onEntryExtracted;
    // Bounds on what an archive may unpack to (a small archive can inflate to gigabytes); beyond any of
    // them the whole archive is refused. Sizes are checked as stored and again while inflating.
    std::uint64_t maxEntries = 20'000;
    std::uint64_t maxEntryBytes = 128ull << 20;
    std::uint64_t maxTotalBytes = 512ull << 20;
};

namespace Zip {
// Throws ZipError for a malformed or refused archive, Core::OperationCanceledException when cancelled.
void ExtractFromMemory(std::span<const std::uint8_t> archive, const std::filesystem::path& target,
                       const ZipExtractOptions& options = {});
void ExtractFromFile(const std::filesystem::path& archive, const std::filesystem::path& target,
                     const ZipExtractOptions& options = {});
// Empty when an entry name is safe to unpack, else the reason.
std::string CheckEntryName(std::string_view name);
// The temporary folder used while extracting into `target`.
std::filesystem::path PartialFolderFor(const std::filesystem::path& target);
}  // namespace Zip

}  // namespace Io
