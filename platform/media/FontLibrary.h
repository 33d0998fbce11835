#pragma once
// The fonts labels draw with, opened through SDL_ttf (one font object a face, sized as asked), with
// a fallback chain so that Arabic (Noto Sans Arabic) and anything else DejaVu covers is found. Keeps
// a glyph cache: each glyph of a face and size is rasterised once. Main thread only.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace Media {

struct Glyph {
    int width = 0, height = 0;          // of the coverage bitmap
    int offsetX = 0;                    // from the pen position to the bitmap's left edge
    int advance = 0;
    std::vector<std::uint8_t> coverage; // width × height, 0..255, row 0 at the top (the line's ascent)
};

struct FontMetrics {
    int ascent = 0, descent = 0, lineSkip = 0;
};

class FontLibrary {
public:
    // The default chain: Noto Sans, Noto Sans Arabic, DejaVu Sans (each with its bold face).
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Faces are tried in order for each character; missing files are skipped.
    void SetChain(std::vector<std::filesystem::path> regular, std::vector<std::filesystem::path> bold);
    bool HasFaces() const { return !regular_.empty(); }

    // The face index of the chain that has `c` (0 when none does).
    int FaceFor(char32_t c, bool bold);
    // Valid until the next GetGlyph call.
    const Glyph& GetGlyph(char32_t c, int pixelSize, bool bold);
    // GetGlyph's advance without drawing the glyph's bitmap: measuring text needs no more, and a
    // label measured for layout may never be drawn (headless, or off screen).
    int Advance(char32_t c, int pixelSize, bool bold);
    // Metrics of the first face, which sets the line height.
    FontMetrics Metrics(int pixelSize, bool bold);
    std::size_t CachedGlyphCount() const { return glyphs_.size(); }

    static FontLibrary& Shared();

private:
    struct OpenFont {
        TTF_Font* font = nullptr;
        int size = 0;
    };
    // A face of the chain at that size (its one font object, resized when needed).
    TTF_Font* Open(int face, int pixelSize, bool bold);
    // The face's font object at whatever size it has (opened at `pixelSize` the first time).
    OpenFont* Face(int face, int pixelSize, bool bold);
    FontMetrics FaceMetrics(int pixelSize, bool bold);
    // Loads a glyph of every face once, so that each face's one-time set-up is behind us.
    void Warm();
    // Bounds the glyph cache (sizes change with the window). A glyph reference from GetGlyph stays
    // valid until the next GetGlyph.
    void TrimGlyphs();
    std::vector<std::filesystem::path> regular_, bold_;
    std::map<std::pair<int, bool>, OpenFont> fonts_;  // by face and boldness
    std::map<std::pair<int, bool>, FontMetrics> metrics_;
    std::map<std::tuple<char32_t, int, bool>, Glyph> glyphs_;
    std::map<std::tuple<char32_t, int, bool>, int> advances_;  // of glyphs not drawn yet
    std::map<std::pair<char32_t, bool>, int> faceOf_;
};

}  // namespace Media
