/*
 * Builds and looks up small card sprites, keyed by the short code of rank and suit. ForTable picks
 * the source: pictures read from the shipped folder by FromFolder and TryParse, else the loaded
 * card fronts through FromCardFronts, else null. Both builders put the same sprite into the
 * previous-round and the project dictionary, and the lookups in either go through TryGet. The
 * shared team colours are held here as well.
 */
#include "table/widgets/ZorvaMiniCards.h"

#include <cctype>
#include <map>
#include <string>

#include "app/state/GameItemCatalog.h"
#include "core/Log.h"
#include "io/AppPaths.h"
#include "media/Sprites.h"

namespace Velmo::Frontend {

using Game::Common::CardRank;
using Game::Common::CardSuit;

bool ZorvaMiniCardSpriteConfig::TryGet(const std::optional<MiniCardDictionary>& dictionary, const std::optional<Card>& card,
                                       std::shared_ptr<Engine::Sprite>& sprite) {
    // Cleared before the checks, so a failed lookup leaves the caller with null and not with the
    // sprite of an earlier card.
    sprite = nullptr;
    if (!dictionary || !card) return false;
    std::shared_ptr<Engine::Sprite> found;
    // An entry that holds a null sprite counts as missing, so a true result means the sprite is
    // not null.
    if (!dictionary->TryGetValue(card->ToShort(), found) || !found) return false;
    sprite = std::move(found);
    return true;
}

bool ZorvaMiniCardSpriteConfig::TryGetPreviousRoundSprite(const std::optional<Card>& card,
                                                          std::shared_ptr<Engine::Sprite>& sprite) const {
    return TryGet(previousRoundCards, card, sprite);
}

bool ZorvaMiniCardSpriteConfig::TryGetProjectSprite(const std::optional<Card>& card, std::shared_ptr<Engine::Sprite>& sprite) const {
    return TryGet(projectCards, card, sprite);
}

std::shared_ptr<Engine::Sprite> ZorvaMiniCardSpriteConfig::GetPreviousRoundSprite(const std::optional<Card>& card) const {
    std::shared_ptr<Engine::Sprite> s;
    TryGetPreviousRoundSprite(card, s);
    return s;
}

std::shared_ptr<Engine::Sprite> ZorvaMiniCardSpriteConfig::GetProjectSprite(const std::optional<Card>& card) const {
    std::shared_ptr<Engine::Sprite> s;
    TryGetProjectSprite(card, s);
    return s;
}

void ZorvaMiniCardSpriteConfig::OnBeforeSerialize() {
    if (previousRoundCards) previousRoundCards->OnBeforeSerialize();
    if (projectCards) projectCards->OnBeforeSerialize();
}

ZorvaMiniCardSpriteConfig ZorvaMiniCardSpriteConfig::FromCardFronts(const CardFrontsGameItem& fronts) {
    ZorvaMiniCardSpriteConfig config;
    // Four suits by eight ranks give up to 32 entries; a card without a front sprite gets no
    // entry.
    for (int suit = 0; suit < 4; ++suit)
        for (int rank = static_cast<int>(CardRank::Num7); rank <= static_cast<int>(CardRank::Ace); ++rank) {
            auto sprite = fronts.GetCardSprite(suit, rank);
            if (!sprite) continue;
            const auto code = Card::ToShort(static_cast<CardRank>(rank), static_cast<CardSuit>(suit));
            config.previousRoundCards->Set(code, sprite);
            config.projectCards->Set(code, sprite);
        }
    return config;
}

ZorvaMiniCardSpriteConfig ZorvaMiniCardSpriteConfig::FromFolder(const std::filesystem::path& folder) {
    ZorvaMiniCardSpriteConfig config;
    std::error_code ec;
    // With the error code overloads a missing folder does not throw: the loop body does not run
    // and the config comes back empty, which ForTable takes as no shipped set.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& file = it->path();
        if (file.extension() != ".png" || !it->is_regular_file(ec)) continue;
        int rank = -1, suit = -1;
        if (!ZorvaMiniCardSpriteNaming::TryParse(file.stem().string(), rank, suit)) continue;
        auto texture = Media::SpriteLibrary::LoadTexture(file);
        if (!texture) continue;
        auto sprite = Media::MakeSprite(std::move(texture), file.stem().string());
        const auto code = Card::ToShort(static_cast<CardRank>(rank), static_cast<CardSuit>(suit));
        config.previousRoundCards->Set(code, sprite);
        config.projectCards->Set(code, sprite);
    }
    return config;
}

std::shared_ptr<const ZorvaMiniCardSpriteConfig> ZorvaMiniCardSpriteConfig::ForTable() {
    // Decoding 32 pictures per table is wasted work: the shipped set is kept per asset folder.
    static std::map<std::filesystem::path, std::shared_ptr<const ZorvaMiniCardSpriteConfig>> shipped;
    const std::filesystem::path folder = Io::AppPaths::Current().assets / ShippedFolder;
    auto it = shipped.find(folder);
    if (it == shipped.end()) {
        auto loaded = std::make_shared<ZorvaMiniCardSpriteConfig>(FromFolder(folder));
        // An empty set is kept as null, so the folder is not read again on later calls. Counting
        // one dictionary is enough because FromFolder fills both alike.
        it = shipped.emplace(folder, loaded->previousRoundCards->Count() > 0 ? loaded : nullptr).first;
    }
    if (it->second) return it->second;
    // This set is built anew on each call and not kept, so fronts that finish loading later are
    // still picked up.
    if (const auto fronts = GameItemCatalog::Shared().GetCardFrontGameItem(-1); fronts && fronts->IsLoaded())
        return std::make_shared<ZorvaMiniCardSpriteConfig>(FromCardFronts(*fronts));
    Core::Log::Warning("No mini card pictures in " + folder.string() + " and no card-front set: the small cards stay blank");
    return nullptr;
}

// The name is a rank, an underscore and a suit word in any letter case: 10_Hearts splits at index
// 2 and gives rank 8 and suit 0, q_clubs gives rank 10 and suit 3. Both outputs stay -1 on
// failure.
bool ZorvaMiniCardSpriteNaming::TryParse(std::string_view spriteName, int& rank, int& suit) {
    rank = suit = -1;
    bool blank = true;
    // The cast matters because the ctype functions are undefined for negative char values.
    for (char c : spriteName) blank = blank && std::isspace(static_cast<unsigned char>(c));
    if (blank) return false;
    // The split is at the last underscore and both sides must hold text; a_b_hearts leaves the
    // rank token A_B, which matches no rank.
    const auto split = spriteName.rfind('_');
    if (split == std::string_view::npos || split == 0 || split + 1 == spriteName.size()) return false;
    std::string rankToken(spriteName.substr(0, split)), suitToken(spriteName.substr(split + 1));
    for (char& c : rankToken) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : suitToken) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    int r = -1;
    // Ten is the one rank with two characters, so it is matched before the single-character
    // switch. The numbers run without a gap from 5 for a seven to 12 for an ace.
    if (rankToken == "10") r = 8;
    else if (rankToken.size() == 1) {
        switch (rankToken[0]) {
            case '7': r = 5; break;
            case '8': r = 6; break;
            case '9': r = 7; break;
            case 'J': r = 9; break;
            case 'Q': r = 10; break;
            case 'K': r = 11; break;
            case 'A': r = 12; break;
            default: break;
        }
    }
    if (r < 0) return false;
    int s = -1;
    if (suitToken == "hearts") s = 0;
    else if (suitToken == "spades") s = 1;
    else if (suitToken == "diamonds") s = 2;
    else if (suitToken == "clubs") s = 3;
    if (s < 0 || r < 5 || r > 12) return false;
    rank = r;
    suit = s;
    return true;
}

// Returned by reference, so assigning through it replaces the colours for later callers; it is
// null until first set.
std::shared_ptr<ZorvaTeamColors>& ZorvaTeamColors::Current() {
    static std::shared_ptr<ZorvaTeamColors> current;
    return current;
}

}  // namespace Velmo::Frontend
