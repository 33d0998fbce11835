// Review sheets of the art set, written to <build>/test/pictures/: both card-front sets (the 32
// game cards in a grid, the jokers, and a hand at the table's 100-unit card width), both backs,
// every avatar with its four mouth states and its names, both themes as a table, the static sprites.
#include <gtest/gtest.h>

#include <filesystem>

#include "io/Files.h"
#include "io/ZipExtractor.h"
#include "tests/support/TempDir.h"
#include "media/FontLibrary.h"
#include "media/TextShaper.h"
#include "tests/tools/ArtSetSupport.h"
#include "tools/art/catalogue/ItemCatalogue.h"

namespace {

using Art::Canvas;
using Art::Hex;
using namespace ArtTest;
namespace Catalogue = Art::Catalogue;

// ZORVA_BINARY_DIR is the build folder, set by the build as a string literal. Saving creates the
// folder when needed, so it need not exist beforehand.
const std::filesystem::path PictureFolder = std::filesystem::path(ZORVA_BINARY_DIR) / "test" / "pictures";

// A picture of the same name is replaced, and the atomic write keeps a half-written file from
// being left under that name.
void Save(const Canvas& c, const std::string& name) {
    std::filesystem::create_directories(PictureFolder);
    const auto png = c.EncodePng();
    Io::Files::WriteAtomic(PictureFolder / name, std::span<const std::uint8_t>(png));
}

const std::filesystem::path BuildFolder = ZORVA_BINARY_DIR;

// An item's file as the build shipped it: unpacked from its archive on the content address.
Canvas ItemImage(const Catalogue::ItemDef& item, const std::string& file) {
    // One temporary folder serves the whole run, so an item is unpacked at its first use and found
    // there afterwards. The image itself is decoded anew at each call.
    static TestSupport::TempDir unpacked("zorva-art-pictures-");
    const auto folder = unpacked / item.fileGuid;
    if (!std::filesystem::exists(folder)) {
        // The archive's path is built from the item's type and its fileGuid, so a missing or
        // misplaced archive fails the test that asks for it.
        const auto archive = BuildFolder / "content" / Catalogue::TypeName(item.kind) / item.fileGuid / "archive.zip";
        Io::Zip::ExtractFromMemory(Io::Files::ReadAllBytes(archive), folder);
    }
    return Decode(Io::Files::ReadAllBytes(folder / file));
}

// Keeps the catalogue's order, which decides the place of an item on its sheet. The pointers refer
// to the catalogue's own entries and must not outlive them.
std::vector<const Catalogue::ItemDef*> ItemsOf(Catalogue::Kind kind) {
    std::vector<const Catalogue::ItemDef*> out;
    for (const auto& item : Catalogue::Items())
        if (item.kind == kind) out.push_back(&item);
    return out;
}

void Backdrop(Canvas& c, bool felt) {
    // A mask of the full canvas, so the gradient covers whatever was there; the backdrop has to be
    // drawn first.
    const Art::Mask all = c.Full();
    if (felt)
        c.Draw(all, Art::RadialGradient({c.Width() / 2.0f, c.Height() / 2.0f}, c.Width() * 0.6f, Hex("#166B45"), Hex("#0B3F29")));
    else
        c.Draw(all, Art::LinearGradient({0, 0}, {0, static_cast<float>(c.Height())}, Hex("#121A2B"), Hex("#1E2A44")));
}

// A line of text (Arabic shaped and put in display order), ink centred at (cx, cy).
void Label(Canvas& c, const std::string& utf8, float cx, float cy, float inkHeight, Art::Color color) {
    const Art::TextPainter text(Media::FontLibrary::Shared());
    // Shaping must come before reordering, because the joined form of an Arabic letter depends on
    // its neighbours in reading order.
    std::u32string line = Media::DecodeUtf8(Media::TextShaper::Shape(utf8));
    bool rtl = false;
    // A single right-to-left character makes the whole line run right to left.
    for (char32_t ch : line) rtl = rtl || Media::TextShaper::IsRightToLeftChar(ch);
    std::u32string visual;
    // VisualOrder gives positions in the shaped line from left to right, and the characters are
    // copied in that order for a painter that draws them as given.
    for (int i : Media::TextShaper::VisualOrder(line, rtl)) visual.push_back(line[static_cast<std::size_t>(i)]);
    // The size is measured on fixed letters and not on the text, so an English and an Arabic name
    // asked for at the same height get the same font size.
    const int size = text.SizeForInkHeight(U"Hx", inkHeight, true);
    c.Draw(text.Centered(visual, size, true, c.Width(), c.Height(), cx, cy), color);
}

TEST(ArtPictures, CardFrontSets) {
    for (const auto* set : ItemsOf(Catalogue::Kind::CardFront)) {
        const int cw = 240, ch = 336, gap = 16;
        // Nine columns by four rows: eight for the ranks 5 to 12 and a last one for the extra
        // cards. With these sizes the sheet is 16 + 9 × 256 = 2320 wide and 16 + 4 × 352 = 1424
        // high.
        Canvas sheet(gap + 9 * (cw + gap), gap + 4 * (ch + gap));
        Backdrop(sheet, true);
        // A row for each suit. Rank 5 is the lowest of the 32 game cards, so it is subtracted to
        // start at column 0.
        for (int suit = 0; suit < 4; ++suit)
            for (int rank = 5; rank <= 12; ++rank)
                sheet.Composite(ItemImage(*set, Catalogue::CardFileName(suit, rank)), gap + (rank - 5) * (cw + gap),
                                gap + suit * (ch + gap));
        // The jokers and two of the small pip cards of the full 54-card set.
        const int extras[][2] = {{4, 0}, {4, 1}, {0, 0}, {3, 3}};
        // Column 8 lies just right of the grid. Suit 4 stands for the jokers, with 0 and 1 telling
        // them apart.
        for (int j = 0; j < 4; ++j)
            sheet.Composite(ItemImage(*set, Catalogue::CardFileName(extras[j][0], extras[j][1])), gap + 8 * (cw + gap), gap + j * (ch + gap));
        // A fanned hand and a row of cards at the table's card width (100 units), on a sheet of their own.
        Canvas table(1400, 200);
        Backdrop(table, true);
        const int hand[][2] = {{0, 12}, {0, 9}, {1, 11}, {1, 7}, {2, 10}, {2, 8}, {3, 12}, {3, 5}};
        // Steps of 50 hide half of each 100-wide card, as in a held hand. The last card ends at 30
        // + 350 + 100 = 480, clear of the row that starts at 540.
        for (int i = 0; i < 8; ++i)
            table.CompositeScaled(ItemImage(*set, Catalogue::CardFileName(hand[i][0], hand[i][1])), 30.0f + 50.0f * i, 30, 100, 140);
        // Steps of 105 leave 5 between the cards, and the last ends at 540 + 735 + 100 = 1375 on
        // the 1400-wide sheet. i % 4 goes through the suits while the rank rises from 5 to 12.
        for (int i = 0; i < 8; ++i)
            table.CompositeScaled(ItemImage(*set, Catalogue::CardFileName(i % 4, 5 + i)), 540.0f + 105.0f * i, 30, 100, 140);
        Save(table, "art-card-fronts-" + set->fileGuid + "-at-100.png");
        Save(sheet, "art-card-fronts-" + set->fileGuid + ".png");
    }
}

TEST(ArtPictures, CardBacks) {
    const auto backs = ItemsOf(Catalogue::Kind::CardBack);
    // Each back takes 420 across: the full picture, then three small copies. The last copy ends at
    // x + 260 + 60 + 100 = x + 420, so the rightmost one still fits.
    Canvas sheet(40 + static_cast<int>(backs.size()) * 420, 400);
    Backdrop(sheet, true);
    for (std::size_t i = 0; i < backs.size(); ++i) {
        const Canvas back = ItemImage(*backs[i], "back.png");
        const int x = 24 + static_cast<int>(i) * 420;
        sheet.Composite(back, x, 24);
        // Each copy lies 30 further right and 8 lower than the one before, which shows how the
        // pattern looks in a stack of overlapping cards.
        for (int k = 0; k < 3; ++k) sheet.CompositeScaled(back, static_cast<float>(x + 260 + k * 30), 60.0f + k * 8, 100, 140);
    }
    Save(sheet, "art-card-backs.png");
}

TEST(ArtPictures, AvatarsWithMouthStates) {
    const auto avatars = ItemsOf(Catalogue::Kind::Avatar);
    const int size = 200, gap = 20, text = 360;
    // Four faces of 200 with gaps of 20, then 360 for the names, make a width of 1260; each avatar
    // adds a row of 220.
    Canvas sheet(gap + 4 * (size + gap) + text, gap + static_cast<int>(avatars.size()) * (size + gap));
    Backdrop(sheet, false);
    static const char* mouths[] = {"mouth-rest.png", "mouth-small.png", "mouth-medium.png", "mouth-large.png"};
    for (std::size_t a = 0; a < avatars.size(); ++a) {
        const float y = static_cast<float>(gap + static_cast<int>(a) * (size + gap));
        const Canvas face = ItemImage(*avatars[a], "face.png");
        for (int m = 0; m < 4; ++m) {
            // A new copy of the face for each mouth, since drawing them on one canvas would pile
            // the mouths on top of each other.
            Canvas talking = face;
            talking.Composite(ItemImage(*avatars[a], mouths[m]));
            sheet.CompositeScaled(talking, static_cast<float>(gap + m * (size + gap)), y, size, size);
        }
        // The middle of the name column: 900 + 180 = 1080. The two names sit at 35% and 65% of the
        // face's height, 70 and 130 below the row's top.
        const float tx = static_cast<float>(gap + 4 * (size + gap)) + text / 2.0f;
        Label(sheet, avatars[a]->en, tx, y + size * 0.35f, 30, Hex("#F4F1EA"));
        Label(sheet, avatars[a]->ar, tx, y + size * 0.65f, 30, Hex("#E8B54A"));
    }
    Save(sheet, "art-avatars.png");
}

TEST(ArtPictures, ThemesAsTables) {
    const auto themes = ItemsOf(Catalogue::Kind::Theme);
    const auto fronts = ItemsOf(Catalogue::Kind::CardFront);
    const auto backs = ItemsOf(Catalogue::Kind::CardBack);
    const auto avatars = ItemsOf(Catalogue::Kind::Avatar);
    const int w = 960, h = 540;
    Canvas sheet(w, static_cast<int>(themes.size()) * (h + 10));
    for (std::size_t t = 0; t < themes.size(); ++t) {
        // The top of this theme's picture. It must be added to each vertical position below, as
        // the themes share one sheet with 10 between them.
        const float oy = static_cast<float>(t) * (h + 10);
        const auto& theme = *themes[t];
        const auto config = Catalogue::ConfigOf(theme);
        // The theme gives the table's centre as a percentage of the height, 50 when it names none.
        const float tableY = config.value("tableYPosition", 50.0f) / 100.0f;
        sheet.CompositeScaled(ItemImage(theme, "background.png"), 0, oy, w, h);
        // The table is 70% of the picture in both directions, and taking off half its height puts
        // its centre at tableY. At 50 its top is at 270 - 189 = 81 and its bottom at 459.
        sheet.CompositeScaled(ItemImage(theme, "table.png"), w * 0.15f, oy + h * tableY - h * 0.35f, w * 0.7f, h * 0.7f);
        // The remainder reuses the fronts and backs when there are more themes than sets. There
        // must be at least one of each, as a remainder by zero is undefined.
        const auto& front = *fronts[t % fronts.size()];
        const auto& back = *backs[t % backs.size()];
        // The pile, the local hand, the partner's and the opponents' backs, four seats.
        const int pile[][2] = {{0, 12}, {0, 9}, {0, 11}, {0, 5}};
        // px holds left edges and py centres, which is why 35, half of a card's height of 70, is
        // taken off when drawing. The first and third cards are centred across the picture.
        const float px[] = {w / 2.0f - 25, w / 2.0f + 20, w / 2.0f - 25, w / 2.0f - 70}, py[] = {h * 0.5f, h * 0.42f, h * 0.33f, h * 0.42f};
        for (int i = 0; i < 4; ++i)
            sheet.CompositeScaled(ItemImage(front, Catalogue::CardFileName(pile[i][0], pile[i][1])), px[i], oy + py[i] - 35, 50, 70);
        // The cards are 60 wide and 38 apart, so they overlap, and they end 11 above the bottom
        // edge.
        for (int i = 0; i < 8; ++i)
            sheet.CompositeScaled(ItemImage(front, Catalogue::CardFileName(i % 4, 5 + i)), w / 2.0f - 170 + 38.0f * i, oy + h - 95, 60, 84);
        for (int i = 0; i < 8; ++i) sheet.CompositeScaled(ItemImage(back, "back.png"), w / 2.0f - 60 + 12.0f * i, oy + 20, 30, 42);
        // The two side hands run downwards in steps of 12. With a card width of 30, left edges at
        // 40 and w - 70 leave the same margin of 40 on both sides.
        for (int i = 0; i < 8; ++i) {
            sheet.CompositeScaled(ItemImage(back, "back.png"), 40, oy + h / 2.0f - 60 + 12.0f * i, 30, 42);
            sheet.CompositeScaled(ItemImage(back, "back.png"), w - 70.0f, oy + h / 2.0f - 60 + 12.0f * i, 30, 42);
        }
        const float ax[] = {w / 2.0f - 260, w / 2.0f - 140, 90, w - 160.0f}, ay[] = {h - 100.0f, 20, h / 2.0f - 140, h / 2.0f - 140};
        for (int i = 0; i < 4; ++i) {
            // Seats 0 to 3 take the first four avatars by index, so the catalogue must hold at
            // least four.
            Canvas face = ItemImage(*avatars[static_cast<std::size_t>(i)], "face.png");
            // The face is drawn with a mouth on top because the mouth is a picture of its own.
            face.Composite(ItemImage(*avatars[static_cast<std::size_t>(i)], "mouth-rest.png"));
            sheet.CompositeScaled(face, ax[i], oy + ay[i], 70, 70);
        }
    }
    Save(sheet, "art-themes.png");
}

TEST(ArtPictures, StaticSprites) {
    const auto folder = BuildFolder / "assets" / "Static";
    // The file names come from the manifest that the build wrote, and a key missing from it ends
    // the test with an exception.
    const auto manifest = Core::Json::parse(Io::Files::ReadAllText(folder / "static-assets.json"));
    std::vector<std::string> icons = {manifest.at("coinSprite"), manifest.at("gemSprite")};
    for (int s = 0; s < 4; ++s) {
        icons.push_back(manifest.at("cardSuits").at(static_cast<std::size_t>(s)));
        icons.push_back(manifest.at("cardSuitsWhite").at(static_cast<std::size_t>(s)));
    }
    for (const auto& badge : manifest.at("rankBadges").at("rankBadges")) icons.push_back(badge);
    for (const auto& [kind, file] : manifest.at("gameItemTypeSprites").items()) icons.push_back(file);
    // Two currency icons, four suits in two versions, five rank badges and four item types make
    // 19. A different count stops the test before a sheet is drawn.
    ASSERT_EQ(icons.size(), 2u + 8u + 5u + 4u);
    Canvas sheet(24 + static_cast<int>(icons.size()) * 104, 200);
    Backdrop(sheet, false);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const Canvas icon = Decode(Io::Files::ReadAllBytes(folder / icons[i]));
        EXPECT_EQ(icon.Width(), 128) << icons[i];
        // Steps of 104 leave 24 between icons of 80. The small copy below is moved by (80 - 32) /
        // 2 = 24, which centres it under the large one.
        const float x = 24 + static_cast<float>(i) * 104;
        sheet.CompositeScaled(icon, x, 24, 80, 80);
        sheet.CompositeScaled(icon, x + 24, 130, 32, 32);  // inline size, as in price texts
    }
    Save(sheet, "art-static.png");
}

}  // namespace
