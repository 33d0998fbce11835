/*
 * Holds the table of cosmetic items and derives from it what the rest needs: file lists, config
 * objects and back-end records. A record embeds the item's config, and both the config and the
 * file list build their names through the same helpers. Files and ConfigOf walk the same kinds and
 * must be changed together, or a config would name a file that the folder's list lacks. The tables
 * are built on first use and stay unchanged afterwards.
 */
#include "tools/art/catalogue/ItemCatalogue.h"

namespace Art::Catalogue {

const std::vector<ItemDef>& Items() {
    // The trailing numbers are style and then voice. A row that leaves voice out keeps -1 and gets
    // no voice lines: Falcon has style 0 and voice 0, while Pearl Diver has style 1 and is silent.
    // The header's default ids (1, 11, 21, 31) refer to rows here, so those ids must remain.
    static const std::vector<ItemDef> items = {
        {1, Kind::Avatar, "Falcon", "الصقر", "avatar-falcon", true, 0, 0},
        {2, Kind::Avatar, "Pearl Diver", "غواص اللؤلؤ", "avatar-diver", true, 1},
        {3, Kind::Avatar, "Merchant", "التاجر", "avatar-merchant", true, 2, 1},
        {4, Kind::Avatar, "Poet", "الشاعرة", "avatar-poet", true, 3, 2},
        {5, Kind::Avatar, "Navigator", "الملاحة", "avatar-navigator", false, 4},
        {6, Kind::Avatar, "Captain", "القبطان", "avatar-captain", false, 5, 3},
        {11, Kind::CardBack, "Crimson Lattice", "الشبكة القرمزية", "back-crimson", true, 0},
        {12, Kind::CardBack, "Night Star", "نجمة الليل", "back-nightstar", false, 1},
        {21, Kind::CardFront, "Classic", "كلاسيكي", "fronts-classic", true, 0},
        {22, Kind::CardFront, "Four Colour", "أربعة ألوان", "fronts-fourcolour", false, 1},
        {31, Kind::Theme, "Green Felt", "اللباد الأخضر", "theme-green", true, 0},
        {32, Kind::Theme, "Night Majlis", "مجلس الليل", "theme-night", false, 1},
    };
    return items;
}

const std::vector<std::string>& VoiceCueNames() {
    // Each name serves both as a key in the config and as part of a file name, so renaming one
    // changes both: "Pass" gives "voice-Pass.wav".
    static const std::vector<std::string> names = {
        "Pass",   "Hokum",  "San",         "Ashkal",       "Suit_Hearts", "Suit_Spades", "Suit_Diamonds", "Suit_Clubs",
        "Double", "Triple", "Quad",        "Gahwa",        "Awwal",       "Thani",       "Wala",          "SecondHokum",
        "AnnounceIkka",     "ScoreInquiry", "LeaveGame",   "Sira",        "Fifty",       "Hundred",       "FourHundred",
        "Zorva",  "Taunt1", "Taunt2",      "Taunt3",       "Taunt4",      "Taunt5",
    };
    return names;
}

std::string VoiceCueFileName(const std::string& cue) { return "voice-" + cue + ".wav"; }

// The result points into the static table, so it stays valid while the program runs and must not
// be deleted. An unknown id gives null, which callers have to check.
const ItemDef* Find(int id) {
    for (const auto& item : Items())
        if (item.id == id) return &item;
    return nullptr;
}

const char* TypeName(Kind kind) {
    switch (kind) {
        case Kind::Avatar: return "Avatar";
        case Kind::CardBack: return "CardBack";
        case Kind::CardFront: return "CardFront";
        case Kind::Theme: return "Theme";
    }
    // Reached only by a value outside the enum, which is then reported as an avatar.
    return "Avatar";
}

std::string CardFileName(int suit, int rank) {
    static const char* suits[] = {"hearts", "spades", "diamonds", "clubs"};
    static const char* ranks[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "jack", "queen", "king", "ace"};
    // Jokers must be handled before the mask below, since 4 & 3 is 0 and would name a heart. Any
    // rank other than 0 is the red joker.
    if (suit == 4) return rank == 0 ? "joker-black.png" : "joker-red.png";
    // Suit 2 with rank 9 gives "diamonds-jack.png". Ranks from 13 up wrap round, so 13 is a "2"
    // again; a rank must not be negative.
    return std::string(suits[suit & 3]) + "-" + ranks[rank % 13] + ".png";
}

namespace {
// ConfigOf picks these by position, so the order matters: the face first, then the mouths from
// rest to large.
constexpr const char* AvatarFiles[] = {"face.png", "mouth-rest.png", "mouth-small.png", "mouth-medium.png", "mouth-large.png"};
// This and the tilt table are indexed by the theme's style: style 0 gives 50 with no tilt, style 1
// gives 48 with tilt 6.
constexpr float ThemeTableY[] = {50, 48};
constexpr int ThemeTilt[] = {0, 6};
}  // namespace

std::vector<std::string> Files(const ItemDef& item) {
    switch (item.kind) {
        case Kind::Avatar: {
            std::vector<std::string> files(std::begin(AvatarFiles), std::end(AvatarFiles));
            // A silent avatar has just the five images; a speaking one adds a file for each of the
            // 29 lines, 34 in all.
            if (item.voice >= 0)
                for (const auto& cue : VoiceCueNames()) files.push_back(VoiceCueFileName(cue));
            return files;
        }
        case Kind::CardBack: return {"back.png"};
        case Kind::Theme: return {"background.png", "table.png"};
        case Kind::CardFront: {
            std::vector<std::string> files;
            for (int suit = 0; suit < 4; ++suit)
                for (int rank = 0; rank < 13; ++rank) files.push_back(CardFileName(suit, rank));
            // The jokers follow the 52 suited cards, making 54 files.
            files.push_back(CardFileName(4, 0));
            files.push_back(CardFileName(4, 1));
            return files;
        }
    }
    return {};
}

Core::Json ConfigOf(const ItemDef& item) {
    Core::Json config{{"fileGuid", item.fileGuid}};
    switch (item.kind) {
        case Kind::Avatar:
            config["avatarImageFiles"] = {{"face", AvatarFiles[0]},
                                          {"mouthRest", AvatarFiles[1]},
                                          {"mouthSmall", AvatarFiles[2]},
                                          {"mouthMedium", AvatarFiles[3]},
                                          {"mouthLarge", AvatarFiles[4]}};
            // Set even for a silent avatar, so readers find an empty object rather than a missing
            // member.
            config["voiceCuesFiles"] = Core::Json::object();
            if (item.voice >= 0)
                for (const auto& cue : VoiceCueNames()) config["voiceCuesFiles"][cue] = VoiceCueFileName(cue);
            break;
        case Kind::CardBack: config["cardBackFile"] = "back.png"; break;
        case Kind::CardFront: {
            // Indexed as [suit][rank], with a shorter fifth row for the jokers: [0][12] is
            // "hearts-ace.png" and [4][1] is "joker-red.png".
            Core::Json rows = Core::Json::array();
            for (int suit = 0; suit < 4; ++suit) {
                Core::Json row = Core::Json::array();
                for (int rank = 0; rank < 13; ++rank) row.push_back(CardFileName(suit, rank));
                rows.push_back(row);
            }
            rows.push_back(Core::Json::array({CardFileName(4, 0), CardFileName(4, 1)}));
            config["cardFrontFiles"] = rows;
            break;
        }
        case Kind::Theme:
            config["backgroundFile"] = "background.png";
            config["tableFile"] = "table.png";
            // The mask keeps the index inside the two-entry tables for any style number.
            config["tableYPosition"] = ThemeTableY[item.style & 1];
            config["cardTilt"] = ThemeTilt[item.style & 1];
            break;
    }
    return config;
}

Core::Json RecordOf(const ItemDef& item) {
    return Core::Json{{"id", item.id},
                      {"name", {{"en", item.en}, {"ar", item.ar}}},
                      {"type", TypeName(item.kind)},
                      {"config", Core::NSJson::Dump(ConfigOf(item))},
                      {"legacyId", nullptr}};
}

}  // namespace Art::Catalogue
