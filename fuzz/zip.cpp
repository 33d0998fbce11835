// Content archives: extracted into a scratch folder with the real bounds (names, links and sizes).
#include <filesystem>

#include "FuzzInput.h"
#include "core/Cancellation.h"
#include "io/ZipExtractor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto root = Fuzz::ScratchFolder() / "content";
    const auto target = root / "item";
    Io::ZipExtractOptions options;
    options.maxTotalBytes = 64ull << 20;  // the bounds apply whatever they are; smaller keeps runs fast
    options.maxEntryBytes = 16ull << 20;
    try {
        Io::Zip::ExtractFromMemory(Fuzz::Bytes(data, size), target, options);
    } catch (const Io::ZipError&) {
    }
    // Nothing may land outside the content folder.
    for (const auto& e : std::filesystem::directory_iterator(Fuzz::ScratchFolder()))
        if (e.path().filename() != "content") __builtin_trap();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return 0;
}
