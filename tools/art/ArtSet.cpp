/*
 * Draws the pictures and synthesizes the sounds, then collects them in memory as two lists:
 * content, with one zip per catalogue item, and assets, with loose files and their manifests.
 * BuildArtSet walks the catalogue once, adds the static pictures, mini cards, emblems and sounds,
 * and returns the set; WriteFiles is the step that puts such a list on disk. An item's files
 * travel in a map sorted by name, so zip entries and the text hashed into the index id follow a
 * stable order.
 */
#include "tools/art/ArtSet.h"

#include <zip.h>

#include <fstream>
#include <stdexcept>

#include "core/Sha256.h"
#include "media/FontLibrary.h"
#include "tools/art/AvatarArt.h"
#include "tools/art/CardArt.h"
#include "tools/art/GameEmblemArt.h"
#include "tools/art/IconArt.h"
#include "tools/art/MiniCardArt.h"
#include "tools/art/SeasonArt.h"
#include "tools/art/SoundArt.h"
#include "tools/art/ThemeArt.h"

namespace Art {

namespace fs = std::filesystem;
using Catalogue::Kind;

namespace {
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// libzip writes the DOS date; 1 January 2024, so archives do not depend on when they were made.
constexpr time_t FixedDate = 1704067200;
}  // namespace

std::map<std::string, std::vector<std::uint8_t>> DrawItemFiles(const Catalogue::ItemDef& item) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    const auto names = Catalogue::Files(item);
    switch (item.kind) {
        case Kind::Avatar: {
            const auto images = DrawAvatar(item.style);
            files[names[0]] = images.face.EncodePng();
            // The catalogue's names must be in this order: the face first, then the four mouths as
            // names 1 to 4.
            for (std::size_t i = 0; i < 4; ++i) files[names[i + 1]] = images.mouths[i].EncodePng();
            // A negative voice means the avatar has no voice, so no cue files are added.
            if (item.voice >= 0)
                for (const auto& cue : Catalogue::VoiceCueNames())
                    files[Catalogue::VoiceCueFileName(cue)] = EncodeWav(SynthesizeVoiceCue(item.voice, cue));
            break;
        }
        case Kind::CardBack: files[names[0]] = DrawCardBack(item.style).EncodePng(); break;
        case Kind::CardFront: {
            const TextPainter text(Media::FontLibrary::Shared());
            const auto style = FrontStyle(item.style);
            for (int suit = 0; suit < 4; ++suit)
                for (int rank = 0; rank < 13; ++rank)
                    files[Catalogue::CardFileName(suit, rank)] = DrawCardFront(style, suit, rank, text).EncodePng();
            // Suit 4 lies outside the four normal suits and has just ranks 0 and 1, which brings
            // the set to 4 x 13 + 2 = 54 pictures.
            for (int rank = 0; rank < 2; ++rank) files[Catalogue::CardFileName(4, rank)] = DrawCardFront(style, 4, rank, text).EncodePng();
            break;
        }
        case Kind::Theme:
            files[names[0]] = DrawThemeBackground(item.style).EncodePng();
            files[names[1]] = DrawThemeTable(item.style).EncodePng();
            break;
    }
    return files;
}

// Builds the archive in a memory buffer and returns its bytes; a failure along the way throws.
std::vector<std::uint8_t> ZipFiles(const std::map<std::string, std::vector<std::uint8_t>>& files) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) throw std::runtime_error("zip: no buffer");
    // The archive takes over one reference to the buffer and drops it on closing. This extra one
    // keeps the buffer alive so that the finished bytes can be read afterwards.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(buffer);
        throw std::runtime_error("zip: cannot open");
    }
    for (const auto& [name, bytes] : files) {
        // The final 0 tells libzip not to free the data. It does not copy it either, so the
        // vectors in files must stay in place until zip_close reads them.
        zip_source_t* src = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = src ? zip_file_add(archive, name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // A source belongs to the archive only once it has been added, so after a failed add
            // it is freed here.
            if (src) zip_source_free(src);
            zip_discard(archive);
            zip_source_free(buffer);
            throw std::runtime_error("zip: cannot add " + name);
        }
        // PNG is compressed already; storing keeps extraction cheap.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), FixedDate, 0);
    }
    // The entries are really read and written at this point. A failed close leaves the archive
    // open, so it still has to be discarded.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        zip_source_free(buffer);
        throw std::runtime_error("zip: cannot write");
    }
    std::vector<std::uint8_t> out;
    if (zip_source_open(buffer) == 0) {
        std::uint8_t chunk[65536];
        zip_int64_t n;
        while ((n = zip_source_read(buffer, chunk, sizeof chunk)) > 0) out.insert(out.end(), chunk, chunk + n);
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    // Also covers a buffer that could not be opened, because nothing was read into out then.
    if (out.empty()) throw std::runtime_error("zip: empty archive");
    return out;
}

namespace {
void AddStaticAssets(ArtSet& set) {
    Core::Json manifest;
    // Stores the picture under "Static/" but returns the bare name, so the same call can fill a
    // manifest entry.
    auto add = [&](const std::string& name, const Canvas& c) {
        set.assets.push_back({"Static/" + name, c.EncodePng()});
        return name;
    };
    manifest["coinSprite"] = add("coin.png", DrawCoin());
    manifest["gemSprite"] = add("gem.png", DrawGem());
    static const char* suits[] = {"hearts", "spades", "diamonds", "clubs"};
    // The index picks both the name and the drawing, so this array must keep the order
    // DrawSuitIcon uses. Index 1, for example, gives suit-spades.png and suit-spades-white.png.
    for (int s = 0; s < 4; ++s) {
        manifest["cardSuits"].push_back(add(std::string("suit-") + suits[s] + ".png", DrawSuitIcon(s, false)));
        manifest["cardSuitsWhite"].push_back(add(std::string("suit-") + suits[s] + "-white.png", DrawSuitIcon(s, true)));
    }
    for (int r = 1; r <= RankBadgeCount; ++r)
        manifest["rankBadges"]["rankBadges"].push_back(add("rank-badge-" + std::to_string(r) + ".png", DrawRankBadge(r)));
    static const char* kinds[] = {"avatarSprite", "cardBackSprite", "cardFrontSprite", "gameThemeSprite"};
    static const char* files[] = {"item-avatar.png", "item-cardback.png", "item-cardfront.png", "item-theme.png"};
    // The manifest key, file name and drawing are matched by position; a new kind needs an entry
    // in both arrays and a higher limit here.
    for (int k = 0; k < 4; ++k) manifest["gameItemTypeSprites"][kinds[k]] = add(files[k], DrawItemKindIcon(k));
    // The season screens load these by name.
    add("chest-closed.png", DrawChest(false));
    add("chest-open.png", DrawChest(true));
    for (int m = 1; m <= MedalCount; ++m) add("medal-" + std::to_string(m) + ".png", DrawMedal(m));
    // Written last, when the names have been gathered.
    set.assets.push_back({"Static/static-assets.json", Bytes(manifest.dump(2) + "\n")});
}

// The table's small card pictures, one file per card of the 32-card deck, named by the table's rule.
void AddMiniCards(ArtSet& set) {
    const TextPainter text(Media::FontLibrary::Shared());
    // Ranks 5 to 12 are eight per suit, and 4 x 8 gives the 32 cards.
    for (int suit = 0; suit < 4; ++suit)
        for (int rank = 5; rank <= 12; ++rank)
            set.assets.push_back({"Static/MiniCards/" + MiniCardName(suit, rank) + ".png", DrawMiniCard(suit, rank, text).EncodePng()});
}

// The tiles of the "More games" screen, loaded by name.
void AddGameEmblems(ArtSet& set) {
    const TextPainter text(Media::FontLibrary::Shared());
    for (int game = 0; game < GameEmblemCount; ++game)
        set.assets.push_back({"Static/" + GameEmblemName(game) + ".png", DrawGameEmblem(game, text).EncodePng()});
}

void AddSounds(ArtSet& set) {
    // Starts as an object, so that without clips the file would hold {} and not null.
    Core::Json manifest = Core::Json::object();
    for (const auto& clip : SynthesizeSounds()) {
        const std::string file = clip.name + ".wav";
        set.assets.push_back({"Sounds/" + file, EncodeWav(clip.samples)});
        // A search limited to position 0 is a prefix test. Clips whose names begin with cardPlay
        // are gathered into one array, while another clip's name maps to a single file.
        if (clip.name.rfind("cardPlay", 0) == 0) manifest["cardPlay"].push_back(file);
        else manifest[clip.name] = file;
    }
    set.assets.push_back({"Sounds/sounds.json", Bytes(manifest.dump(2) + "\n")});
}
}  // namespace

ArtSet BuildArtSet() {
    // Without the fonts the card indices would silently be blank.
    if (!Media::FontLibrary::Shared().HasFaces()) throw std::runtime_error("no fonts: install fonts-noto-core and fonts-dejavu-core");
    ArtSet set;
    std::vector<std::string> shippedFiles;
    Core::Json shippedItems = Core::Json::array();
    std::string identity;
    for (const auto& item : Catalogue::Items()) {
        const auto files = DrawItemFiles(item);
        // The zip is made for shipped and unshipped items alike; the check below limits just the
        // loose copies and the item list.
        set.content.push_back({std::string(Catalogue::TypeName(item.kind)) + "/" + item.fileGuid + "/archive.zip", ZipFiles(files)});
        if (!item.shipped) continue;
        shippedItems.push_back(Catalogue::RecordOf(item));
        for (const auto& [name, bytes] : files) {
            const std::string path = item.fileGuid + "/" + name;
            shippedFiles.push_back(path);
            set.assets.push_back({"GameAssets/" + path, bytes});
            // One line per file, with its path and hash, so a renamed file changes the identity as
            // much as a redrawn one.
            identity += path + ":" + Core::ToHex(Core::Sha256(std::span<const std::uint8_t>(bytes))) + "\n";
        }
    }
    const std::string list = Core::NSJson::Dump(shippedItems);
    set.assets.push_back({"GameAssets/_game-items.json", Bytes(list)});
    shippedFiles.insert(shippedFiles.begin(), "_game-items.json");
    // The records count too: an edit to an item's data gives a new id even if its pictures stay
    // the same.
    identity += list;
    // A new shipped set gets a new index id, so installed copies are replaced.
    const Core::Json index{{"indexGuid", "baked-" + Core::Sha256Hex(identity).substr(0, 16)}, {"files", shippedFiles}};
    set.assets.push_back({"GameAssets/_game-items-index.json", Bytes(Core::NSJson::Dump(index))});
    // The files added from here on are neither in the index nor in its id, which cover the item
    // files and their list.
    AddStaticAssets(set);
    AddMiniCards(set);
    AddGameEmblems(set);
    AddSounds(set);
    return set;
}

void WriteFiles(const std::vector<OutputFile>& files, const fs::path& root) {
    for (const auto& f : files) {
        const fs::path target = root / fs::path(f.path);
        std::error_code ec;
        // The sizes are compared first, so a file is read back only when they match. Identical
        // files are skipped and keep their modification time. The error code keeps a missing
        // target from throwing.
        if (fs::exists(target, ec) && fs::file_size(target, ec) == f.bytes.size()) {
            std::ifstream in(target, std::ios::binary);
            std::vector<std::uint8_t> old((std::istreambuf_iterator<char>(in)), {});
            if (old == f.bytes) continue;
        }
        fs::create_directories(target.parent_path());
        // Written beside the target and renamed after the block has closed the stream, so a write
        // error caught here leaves the old file in place.
        const fs::path temp = target.string() + ".tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
            if (!out) throw std::runtime_error("cannot write " + temp.string());
        }
        fs::rename(temp, target);
    }
}

}  // namespace Art
