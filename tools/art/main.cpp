// zorva_art <assets folder> <content folder>: draws the game's art set and writes it (see ArtSet.h).
#include <cstdio>
#include <exception>

#include "tools/art/ArtSet.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <assets folder> <content folder>\n", argv[0]);
        return 2;
    }
    try {
        const auto set = Art::BuildArtSet();
        Art::WriteFiles(set.assets, argv[1]);
        Art::WriteFiles(set.content, argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zorva_art: %s\n", e.what());
        return 1;
    }
    return 0;
}
