/*
 * Keeps the game's assets in static fields and loads the shipped ones from disk.
 * LoadShippedGameAssets reads a JSON manifest from the Static and the Sounds folder and turns the
 * file names in it into sprites and clips; its result has the form Initialize takes and moves into
 * the fields. Loading is forgiving: a missing or broken manifest is logged and read as empty, and
 * a single entry without a usable name stays null, so readers must expect null.
 */
#include "app/state/GameAssets.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "media/Sprites.h"

namespace Velmo::Frontend {

GameSpecificGameAssets GameAssets::GameSpecificAssets;
StaticGameAssets GameAssets::StaticAssets;
TemplateAssetsConfig GameAssets::Templates;
std::optional<GameSFX> GameAssets::SFX;
std::function<int(const API::Contracts::Venue&)> GameAssets::GetVenueMaxScore;

// Rank 1 is the first badge, and ranks outside the list take the nearest end: with five badges,
// rank 0 gives the first and rank 9 the fifth. The empty list returns early because clamp needs an
// upper bound no lower than the lower one, and here it would be -1.
SpriteRef RankBadges::GetBadgeSprite(int rank) const {
    if (rankBadges.empty()) return nullptr;
    const long index = std::clamp<long>(static_cast<long>(rank) - 1, 0, static_cast<long>(rankBadges.size()) - 1);
    return rankBadges[static_cast<std::size_t>(index)];
}

SpriteRef GameItemTypeSprites::GetSpriteForItemType(std::optional<API::Contracts::VirtualGameItemType> type) const {
    if (!type) return nullptr;
    switch (*type) {
        case API::Contracts::VirtualGameItemType::Avatar: return avatarSprite;
        case API::Contracts::VirtualGameItemType::CardBack: return cardBackSprite;
        case API::Contracts::VirtualGameItemType::CardFront: return cardFrontSprite;
        case API::Contracts::VirtualGameItemType::Theme: return gameThemeSprite;
    }
    return nullptr;
}

// Replaces the four asset fields together. GetVenueMaxScore is left alone, here and in Reset, so a
// resolver set before Initialize stays in force.
void GameAssets::Initialize(GameAssetsConfig gameAssetConfig, GameSpecificGameAssets gameSpecificGameAssets,
                            TemplateAssetsConfig gameTemplateAssetConfig) {
    GameSpecificAssets = std::move(gameSpecificGameAssets);
    StaticAssets = std::move(gameAssetConfig.staticAssets);
    Templates = std::move(gameTemplateAssetConfig);
    SFX = std::move(gameAssetConfig.gameSFX);
}

void GameAssets::SetVenueMaxScoreResolver(std::function<int(const API::Contracts::Venue&)> resolver) {
    GetVenueMaxScore = std::move(resolver);
}

void GameAssets::Reset() {
    GameSpecificAssets = {};
    StaticAssets = {};
    Templates = {};
    SFX.reset();
}

}  // namespace Velmo::Frontend

namespace Velmo::Frontend {

namespace {

nlohmann::json ReadManifest(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        Core::Log::Warning("Shipped assets: " + file.string() + " is missing");
        return nlohmann::json::object();
    }
    // Bad JSON gives a discarded value instead of an exception, so one test covers both broken
    // text and JSON of another kind, such as an array.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) {
        Core::Log::Warning("Shipped assets: " + file.string() + " is not a JSON object");
        return nlohmann::json::object();
    }
    return j;
}

// Only plain file names are read: a manifest never reaches outside its own folder.
bool PlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name != "." &&
           name != "..";
}

// A key missing from the manifest arrives as JSON null, fails the string test and gives a null
// sprite without a log line.
SpriteRef Sprite(const std::filesystem::path& folder, const nlohmann::json& name) {
    if (!name.is_string() || !PlainName(name.get<std::string>())) return nullptr;
    auto texture = Media::SpriteLibrary::LoadTexture(folder / name.get<std::string>());
    return texture ? Media::MakeSprite(std::move(texture), name.get<std::string>()) : nullptr;
}

std::vector<SpriteRef> Sprites(const std::filesystem::path& folder, const nlohmann::json& names) {
    std::vector<SpriteRef> out;
    // Entries that fail to load stay in the list as null, so each sprite keeps its manifest
    // position: the badge of rank 3 remains at index 2 even when the second one is missing.
    if (names.is_array())
        for (const auto& n : names) out.push_back(Sprite(folder, n));
    return out;
}

ClipRef Clip(const std::filesystem::path& folder, const nlohmann::json& name) {
    if (!name.is_string() || !PlainName(name.get<std::string>())) return nullptr;
    // The exception stops here, so one unreadable sound costs its own clip and the others still
    // load.
    try {
        return Media::AudioClip::LoadWav(folder / name.get<std::string>());
    } catch (const std::exception& e) {
        Core::Log::Warning("Shipped assets: sound " + name.get<std::string>() + " cannot be read: " + e.what());
        return nullptr;
    }
}

// Gives a shared null value for a missing key instead of throwing; it is static because a
// reference to it is returned. find on a value that is not an object also finds nothing, so calls
// can be nested, as for rankBadges.
const nlohmann::json& At(const nlohmann::json& j, const char* key) {
    static const nlohmann::json none;
    auto it = j.find(key);
    return it == j.end() ? none : *it;
}

}  // namespace

GameAssetsConfig LoadShippedGameAssets(const std::filesystem::path& assets) {
    GameAssetsConfig config;
    const auto staticFolder = assets / "Static";
    const nlohmann::json s = ReadManifest(staticFolder / "static-assets.json");
    StaticGameAssets& st = config.staticAssets;
    st.coinSprite = Sprite(staticFolder, At(s, "coinSprite"));
    st.gemSprite = Sprite(staticFolder, At(s, "gemSprite"));
    st.cardSuits = Sprites(staticFolder, At(s, "cardSuits"));
    st.cardSuitsWhite = Sprites(staticFolder, At(s, "cardSuitsWhite"));
    st.rankBadges.rankBadges = Sprites(staticFolder, At(At(s, "rankBadges"), "rankBadges"));
    const nlohmann::json& kinds = At(s, "gameItemTypeSprites");
    // Filled by position, so the order here must match the order in which the struct declares its
    // sprites.
    st.gameItemTypeSprites = {Sprite(staticFolder, At(kinds, "avatarSprite")), Sprite(staticFolder, At(kinds, "cardBackSprite")),
                              Sprite(staticFolder, At(kinds, "cardFrontSprite")), Sprite(staticFolder, At(kinds, "gameThemeSprite"))};

    const auto soundFolder = assets / "Sounds";
    const nlohmann::json f = ReadManifest(soundFolder / "sounds.json");
    GameSFX& sfx = config.gameSFX;
    sfx.buttonClick = Clip(soundFolder, At(f, "buttonClick"));
    sfx.alert = Clip(soundFolder, At(f, "alert"));
    sfx.matchInviteReceived = Clip(soundFolder, At(f, "matchInviteReceived"));
    sfx.matchInviteAccepted = Clip(soundFolder, At(f, "matchInviteAccepted"));
    sfx.matchFound = Clip(soundFolder, At(f, "matchFound"));
    sfx.coinReward = Clip(soundFolder, At(f, "coinReward"));
    sfx.cardDeal = Clip(soundFolder, At(f, "cardDeal"));
    // Unlike the sprite lists, clips that did not load are left out, so cardPlay gets no nulls and
    // may be shorter than the manifest's list.
    if (const auto& plays = At(f, "cardPlay"); plays.is_array())
        for (const auto& n : plays)
            if (auto clip = Clip(soundFolder, n)) sfx.cardPlay.push_back(std::move(clip));
    sfx.pileEat = Clip(soundFolder, At(f, "pileEat"));
    sfx.pileCardLeaving = Clip(soundFolder, At(f, "pileCardLeaving"));
    sfx.turnIndicator = Clip(soundFolder, At(f, "turnIndicator"));
    sfx.turnTimerTicking = Clip(soundFolder, At(f, "turnTimerTicking"));
    sfx.playerExit = Clip(soundFolder, At(f, "playerExit"));
    sfx.roundWin = Clip(soundFolder, At(f, "roundWin"));
    sfx.roundLoss = Clip(soundFolder, At(f, "roundLoss"));
    sfx.matchWin = Clip(soundFolder, At(f, "matchWin"));
    sfx.matchLoss = Clip(soundFolder, At(f, "matchLoss"));
    return config;
}

}  // namespace Velmo::Frontend
