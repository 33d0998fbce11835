#pragma once
// The art set drawn once per test process (drawing it takes a while), and its files by path.
#include <map>
#include <string>

#include "io/ImageDownload.h"
#include "tools/art/ArtSet.h"
#include "tools/art/Canvas.h"

namespace ArtTest {

inline const Art::ArtSet& SharedSet() {
    static const Art::ArtSet set = Art::BuildArtSet();
    return set;
}

inline const Art::OutputFile* FindFile(const std::vector<Art::OutputFile>& files, const std::string& path) {
    for (const auto& f : files)
        if (f.path == path) return &f;
    return nullptr;
}

inline Art::Canvas Decode(const std::vector<std::uint8_t>& png) {
    auto image = Io::DecodeImage(png, {.maxBytes = 64 << 20, .maxWidth = 8192, .maxHeight = 8192});
    if (!image) return Art::Canvas(1, 1);
    return Art::Canvas::FromRgba8(image->width, image->height, image->rgba);
}

}  // namespace ArtTest
