/*
 * Turns characters into glyph bitmaps, advances and line metrics, answering from its maps first
 * and going to SDL_ttf on a miss. A glyph lookup passes from FaceFor, which picks the face, to
 * Open, which sets that face's font object to the wanted size, and on to the SDL_ttf call. One
 * font object serves all sizes of a face, so a TTF_Font pointer has the right size only until the
 * next Open of the same face and boldness. SetChain empties the caches, since a face index has a
 * meaning only within one chain.
 */
#include "media/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "core/Log.h"

namespace Media {

namespace fs = std::filesystem;

namespace {
void EnsureTtf() {
    if (!TTF_WasInit() && TTF_Init() != 0) Core::Log::Error(std::string("SDL_ttf could not start: ") + TTF_GetError());
}

std::vector<fs::path> Existing(std::vector<fs::path> paths) {
    std::error_code ec;
    std::erase_if(paths, [&](const fs::path& p) { return !fs::exists(p, ec); });
    return paths;
}
}  // namespace

FontLibrary::FontLibrary() {
    EnsureTtf();
    const fs::path noto = "/usr/share/fonts/truetype/noto", dejavu = "/usr/share/fonts/truetype/dejavu";
    SetChain({noto / "NotoSans-Regular.ttf", noto / "NotoSansArabic-Regular.ttf", dejavu / "DejaVuSans.ttf"},
             {noto / "NotoSans-Bold.ttf", noto / "NotoSansArabic-Bold.ttf", dejavu / "DejaVuSans-Bold.ttf"});
    if (regular_.empty()) Core::Log::Error("No fonts found: install fonts-noto-core and fonts-dejavu-core");
}

void FontLibrary::Warm() {
    // The hinter maps a face's glyphs to scripts the first time one of them is loaded (a scan of the
    // whole face): done here, while the game starts, not in the frame that first shows the face.
    for (const bool bold : {false, true})
        for (int i = 0; i < static_cast<int>(regular_.size()); ++i)
            if (const OpenFont* open = Face(i, 16, bold)) {
                int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
                TTF_GlyphMetrics32(open->font, U'0', &minx, &maxx, &miny, &maxy, &advance);
            }
}

FontLibrary::~FontLibrary() {
    for (auto& [key, font] : fonts_) TTF_CloseFont(font.font);
}

void FontLibrary::SetChain(std::vector<fs::path> regular, std::vector<fs::path> bold) {
    for (auto& [key, font] : fonts_) TTF_CloseFont(font.font);
    fonts_.clear();
    glyphs_.clear();
    advances_.clear();
    metrics_.clear();
    faceOf_.clear();
    regular_ = Existing(std::move(regular));
    bold_ = Existing(std::move(bold));
    // A face index must name the same face in both chains, so one missing bold file drops the
    // whole bold list: with three regular files and two bold ones, bold_ becomes a copy of the
    // three regular paths.
    if (bold_.size() != regular_.size()) bold_ = regular_;  // bold then comes from the style flag
    Warm();
}

FontLibrary::OpenFont* FontLibrary::Face(int face, int pixelSize, bool bold) {
    const auto key = std::make_pair(face, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return &it->second;
    const auto& chain = bold ? bold_ : regular_;
    if (face < 0 || face >= static_cast<int>(chain.size())) return nullptr;
    TTF_Font* f = TTF_OpenFont(chain[static_cast<std::size_t>(face)].c_str(), pixelSize);
    if (!f) {
        Core::Log::Error(std::string("Font could not be opened: ") + TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    // Equal chains mean there are no separate bold files, so SDL_ttf thickens the regular outlines
    // itself.
    if (bold && bold_ == regular_) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    // std::map does not move its nodes, so this pointer outlasts later insertions and ends only
    // when SetChain clears the map.
    return &(fonts_[key] = {f, pixelSize});
}

TTF_Font* FontLibrary::Open(int face, int pixelSize, bool bold) {
    OpenFont* open = Face(face, pixelSize, bold);
    if (!open) return nullptr;
    // One font object a face, its size changed as asked: a font opened afresh for each size would
    // scan the whole face again (the hinter's map of which glyphs belong to which script) the
    // first time one of its glyphs is loaded, a hitch for every new size a label shows up at.
    if (open->size != pixelSize) {
        if (TTF_SetFontSize(open->font, pixelSize) != 0) {
            Core::Log::Error(std::string("Font size could not be set: ") + TTF_GetError());
            return nullptr;
        }
        // The recorded size changes only after SDL_ttf accepted it, so a failed resize is tried
        // again on the next call.
        open->size = pixelSize;
    }
    return open->font;
}

int FontLibrary::FaceFor(char32_t c, bool bold) {
    const auto key = std::make_pair(c, bold);
    if (auto it = faceOf_.find(key); it != faceOf_.end()) return it->second;
    // Face 0 is also the answer when nothing in the chain has the character; that result is
    // remembered too, so the search is not repeated for each use.
    int found = 0;
    for (int i = 0; i < static_cast<int>(regular_.size()); ++i) {
        const OpenFont* open = Face(i, 16, bold);  // whichever size it has: the glyph set is the same
        if (open && TTF_GlyphIsProvided32(open->font, c)) {
            found = i;
            break;
        }
    }
    faceOf_[key] = found;
    return found;
}

void FontLibrary::TrimGlyphs() {
    if (glyphs_.size() > 20000) glyphs_.clear();
}

FontMetrics FontLibrary::Metrics(int pixelSize, bool bold) {
    pixelSize = std::max(1, pixelSize);
    const auto key = std::make_pair(pixelSize, bold);
    if (auto it = metrics_.find(key); it != metrics_.end()) return it->second;
    if (metrics_.size() > 2000) metrics_.clear();
    FontMetrics m = FaceMetrics(pixelSize, bold);
    metrics_.emplace(key, m);
    return m;
}

FontMetrics FontLibrary::FaceMetrics(int pixelSize, bool bold) {
    FontMetrics m;
    TTF_Font* f = Open(0, pixelSize, bold);
    if (!f) {
        // Without a font the line still gets a usable height: a pixelSize of 20 gives an ascent of
        // 20 and a line skip of 20 + 20 / 5 = 24.
        m.ascent = pixelSize;
        m.lineSkip = pixelSize + pixelSize / 5;
        return m;
    }
    m.ascent = TTF_FontAscent(f);
    m.descent = TTF_FontDescent(f);
    m.lineSkip = TTF_FontLineSkip(f);
    return m;
}

const Glyph& FontLibrary::GetGlyph(char32_t c, int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    const auto key = std::make_tuple(c, pixelSize, bold);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    TrimGlyphs();
    Glyph g;
    const int face = FaceFor(c, bold);
    TTF_Font* f = Open(face, pixelSize, bold);
    // When the character comes from face 0, both pointers are the same object; otherwise they are
    // separate objects, so sizing the primary leaves f alone.
    TTF_Font* primary = Open(0, pixelSize, bold);
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (f && TTF_GlyphMetrics32(f, c, &minx, &maxx, &miny, &maxy, &advance) == 0) {
        g.advance = advance;
        if (c != U' ' && c != U'\t') {
            SDL_Color white{255, 255, 255, 255};
            if (SDL_Surface* s = TTF_RenderGlyph32_Blended(f, c, white)) {
                SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
                SDL_FreeSurface(s);
                if (rgba) {
                    // The surface's top is the face's ascent line; shift to the primary face's.
                    const int shift = primary ? TTF_FontAscent(primary) - TTF_FontAscent(f) : 0;
                    g.width = rgba->w;
                    // A fallback face with an ascent of 17 beside a primary one of 20 gives a
                    // shift of 3: its rows move down by 3 and the bitmap grows by 3. With a
                    // negative shift, the rows above the primary's ascent line are dropped by the
                    // test in the loop.
                    g.height = rgba->h + std::max(0, shift);
                    g.coverage.assign(static_cast<std::size_t>(g.width) * g.height, 0);
                    for (int y = 0; y < rgba->h; ++y) {
                        const int dy = y + shift;
                        if (dy < 0 || dy >= g.height) continue;
                        // Rows are stepped by pitch because SDL may pad them; in RGBA32 the fourth
                        // byte is alpha, which holds a blended glyph's coverage.
                        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
                        for (int x = 0; x < rgba->w; ++x)
                            g.coverage[static_cast<std::size_t>(dy) * g.width + x] = row[x * 4 + 3];
                    }
                    SDL_FreeSurface(rgba);
                }
            }
        }
    }
    return glyphs_.emplace(key, std::move(g)).first->second;
}

int FontLibrary::Advance(char32_t c, int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    const auto key = std::make_tuple(c, pixelSize, bold);
    // A drawn glyph already knows its advance. The clamp above matches GetGlyph's, so the keys of
    // the two maps agree and a size of 600 finds the entry made for 512.
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second.advance;
    if (auto it = advances_.find(key); it != advances_.end()) return it->second;
    if (advances_.size() > 20000) advances_.clear();
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_Font* f = Open(FaceFor(c, bold), pixelSize, bold);
    if (!f || TTF_GlyphMetrics32(f, c, &minx, &maxx, &miny, &maxy, &advance) != 0) advance = 0;
    advances_.emplace(key, advance);
    return advance;
}

FontLibrary& FontLibrary::Shared() {
    static FontLibrary library;
    return library;
}

}  // namespace Media
