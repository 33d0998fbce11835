/*
 * Builds the starting content of the backend as plain JSON values and returns it; storing it is
 * left to the caller. Small builders for texts, amounts and rewards feed those for venues, seasons
 * and mission sets, and SeedCatalog gathers the results in lists keyed by record kind. Records
 * refer to each other by id and often embed a copy of the other record, so the order of steps
 * matters: game items come before store offers, and missions before their sets. Season and
 * announcement dates are counted from the moment of the call, while other dates are fixed.
 */
#include "peers/backend/Seed.h"

#include "api/contracts/Localization.h"
#include "peers/backend/GameStore.h"
#include "tools/art/catalogue/ItemCatalogue.h"

namespace Peers::Backend {

using Core::Json;

namespace {

Json Text(const std::string& en, const std::string& ar) { return Json{{"en", en}, {"ar", ar}}; }
Json Amount(int coins, int gems) { return Json{{"coins", coins}, {"gems", gems}}; }
// gameItemId is null, so a seeded reward never hands out an item: the season claim gives one only
// for an integer id.
Json RewardOf(int coins, int gems, int xp) { return Json{{"currency", Amount(coins, gems)}, {"xp", xp}, {"gameItemId", nullptr}}; }
const char* Epoch = "2024-01-01T00:00:00Z";

// Builds one venue; the varying parts are parameters, while four seats and the experience of 40
// for a win and 10 for a loss are the same for all. The members ending in Json hold JSON dumped to
// text, not nested objects, so a reader has to parse them a second time.
Json Venue(int id, const std::string& en, const std::string& ar, int minimumLevel, int cost, int winScore, int winCoins,
           const std::string& rankStyle) {
    return Json{{"id", id},
                {"name", Text(en, ar)},
                {"active", true},
                {"minimumLevel", minimumLevel},
                {"maxPlayers", 4},
                {"venueType", "Standard"},
                {"rankStyle", rankStyle},
                {"outcomeType", "WinLoss"},
                {"cost", Amount(cost, 0)},
                {"rewards", {{"Win", RewardOf(winCoins, 0, 40)}, {"Loss", RewardOf(0, 0, 10)}}},
                {"gameOptionsJson", Core::NSJson::Dump(Json{{"winningScore", winScore}})},
                {"venueSettingsJson", Core::NSJson::Dump(Json{{"fastAIPlayers", false}})},
                {"matchmakerSettingsJson", "{}"}};
}

// Builds the rank table of one season. Row ids are the table id times ten plus the position, so
// table 1 has 11 to 15 and table 2 has 21 to 25; ten or more rows would run into the next table's
// ids.
Json RankTable(int id) {
    Json ranks = Json::array();
    // Lowest and highest score of each rank, both inclusive and without gaps: 199 is rank 2, 200
    // is rank 3. The loop below relies on there being five rows.
    const int bands[][2] = {{0, 99}, {100, 199}, {200, 399}, {400, 699}, {700, 99999}};
    for (int i = 0; i < 5; ++i)
        ranks.push_back(Json{{"id", id * 10 + i + 1}, {"rank", i + 1}, {"minScore", bands[i][0]}, {"maxScore", bands[i][1]},
                             {"outcomeRankIncrements", {{"Win", 20}, {"Loss", -10}, {"Abandon", -20}}},
                             {"rankCollectionId", id}});
    return Json{{"id", id}, {"name", "Ranks " + std::to_string(id)}, {"ranks", ranks}};
}

// One id serves the season and its three collections, so season 2 has ranks 2, resets 2 and
// rewards 2. The member and list names are those the season routes look up, and must change
// together with them.
Json Season(int id, const std::string& name, const std::string& start, const std::string& end) {
    // Two bands for carrying a score over: up to 299 starts again at 0, from 300 on at 150.
    Json resets = Json::array({Json{{"id", id * 10 + 1}, {"minScore", 0}, {"maxScore", 299}, {"newScore", 0}},
                               Json{{"id", id * 10 + 2}, {"minScore", 300}, {"maxScore", 99999}, {"newScore", 150}}});
    // minRank decides which band the season claim pays: ranks 1 and 2 bring 100 coins, rank 3 and
    // up 300 coins and 5 gems.
    Json rewards = Json::array({Json{{"id", id * 10 + 1}, {"minRank", 1}, {"maxRank", 2}, {"reward", RewardOf(100, 0, 0)}},
                                Json{{"id", id * 10 + 2}, {"minRank", 3}, {"maxRank", 5}, {"reward", RewardOf(300, 5, 0)}}});
    return Json{{"id", id},          {"name", name},     {"startDate", start},
                {"endDate", end},    {"ranksId", id},    {"ranks", RankTable(id)},
                {"rankResetsId", id}, {"rankResets", {{"id", id}, {"name", "Resets " + std::to_string(id)}, {"resets", resets}}},
                {"rankRewardsId", id},
                {"rankRewards", {{"id", id}, {"name", "Rewards " + std::to_string(id)}, {"rankRewards", rewards}}}};
}

// The same text serves as name and description. The condition is stored as text, which TargetOf
// parses again for the count.
Json Mission(int id, const std::string& en, const std::string& ar, const Json& condition) {
    return Json{{"id", id}, {"name", Text(en, ar)}, {"description", Text(en, ar)}, {"conditionJson", Core::NSJson::Dump(condition)}};
}

// The number of deeds a mission's text asks for: its condition's count (one when it names none).
int TargetOf(const Json& mission) {
    // Throws when conditionJson is absent or not a string, so it takes only records shaped like
    // those Mission builds.
    const Json condition = Core::NSJson::Parse(mission.at("conditionJson").get<std::string>());
    return condition.value("count", 1);
}

// Embeds a copy of each mission under an id made from the set and the position. A mission can
// therefore stand in several sets: mission 3 is item 201 in set 2 and item 302 in set 3. With a
// hundred missions or more the ids would reach into the next set's range.
Json MissionSet(int id, const std::string& name, bool paid, int entryCoins, const std::vector<Json>& missions) {
    Json items = Json::array();
    int n = 0;
    for (const auto& m : missions) {
        // Counts from 1 before use, so the first mission pays 50 coins, the second 100 and the
        // third 150.
        ++n;
        items.push_back(Json{{"id", id * 100 + n},
                             {"missionId", m.at("id")},
                             {"mission", m},
                             {"skipCost", Amount(0, 2)},
                             {"reward", Amount(50 * n, 0)},
                             {"maxProgress", TargetOf(m)}});
    }
    return Json{{"id", id},
                {"name", name},
                {"setTypeId", paid ? 2 : 1},
                {"setType", {{"id", paid ? 2 : 1}, {"name", paid ? "Premium" : "Daily"}, {"isPaid", paid}}},
                {"levelBracketId", 1},
                {"expiresAfter", "1.00:00:00"},
                {"entryCost", Amount(entryCoins, 0)},
                {"reward", RewardOf(paid ? 500 : 150, paid ? 5 : 0, 50)},
                {"missions", items}};
}

// The welcome gift comes from the first regular, Layla: seeding an empty double makes the regulars'
// accounts first, in their order, so hers is account 1.
constexpr int GiftSenderUserId = 1;

}  // namespace

// The keys are record kinds, and the season routes ask the store for "season" by that same name.
// Later steps read lists filled by earlier ones, so moving a block can leave embedded records
// empty.
std::map<std::string, std::vector<Json>> SeedCatalog() {
    std::map<std::string, std::vector<Json>> c;
    c["appListing"] = {Json{{"id", 1},
                            {"app", "Zorva"},
                            {"minVersion", "1.0"},
                            {"appStoreLinks", {{"ios", "https://apps.example.invalid/zorva"},
                                               {"android", "https://play.example.invalid/zorva"}}},
                            {"createdAt", Epoch},
                            {"updatedAt", Epoch}}};
    // Experience needed for levels 1 to 10, one entry per pass of the loop below: level 4 begins
    // at 500. Level 1 begins at 0 and gives no gems, as everyone starts there; each later level
    // gives 2.
    const int xp[] = {0, 100, 250, 500, 900, 1400, 2000, 2800, 3800, 5000};
    for (int i = 0; i < 10; ++i) c["level"].push_back(Json{{"id", i + 1}, {"level", i + 1}, {"minXP", xp[i]}, {"rewardInGems", i == 0 ? 0 : 2}});
    // The numbers are the minimum level, the entry cost, the winning score and the coins for a
    // win. Harbour Club opens at level 3, costs 200 and pays 450, so a win leaves 250 more than
    // before.
    c["venue"] = {Venue(1, "Beginners' Café", "مقهى المبتدئين", 1, 0, 152, 100, "Ranked"),
                  Venue(2, "Harbour Club", "نادي الميناء", 3, 200, 152, 450, "Ranked"),
                  Venue(3, "Palace Hall", "قاعة القصر", 6, 1000, 252, 2500, "Ranked"),
                  Venue(4, "Friends' Table", "طاولة الأصدقاء", 1, 0, 152, 0, "Friendly")};
    // The items of the art set: shipped or on the content address, with their own files.
    for (const auto& item : Art::Catalogue::Items()) c["gameItem"].push_back(Art::Catalogue::RecordOf(item));
    // item is the id of a game item, not a position in the list. Each offer is priced in one
    // currency: offer 4 sells item 32 for 15 gems, the others ask for coins.
    const struct {
        int id, item, coins, gems;
    } offers[] = {{1, 2, 500, 0},  {2, 3, 1500, 0}, {3, 12, 800, 0}, {4, 32, 0, 15},
                  {5, 4, 600, 0},  {6, 5, 900, 0},  {7, 6, 1200, 0}, {8, 22, 700, 0}};
    for (const auto& o : offers) {
        // Stays null when no game item has the offer's id, so each id in the table above must
        // exist in the art catalogue. The offer embeds a copy, and later changes to the game item
        // would not reach it.
        Json item;
        for (const auto& g : c["gameItem"])
            if (g.at("id") == o.item) item = g;
        c["storeItem"].push_back(Json{{"id", o.id}, {"gameItemId", o.item}, {"gameItem", item}, {"price", Amount(o.coins, o.gems)},
                                      {"availableFrom", Epoch}});
    }
    // Larger packs give more coins for a gem: 100, then 125, then 140.
    c["storeCoins"] = {Json{{"id", 1}, {"name", Text("Pouch of coins", "كيس نقود")}, {"costInGems", 5}, {"coins", 500}, {"availableFrom", Epoch}},
                       Json{{"id", 2}, {"name", Text("Chest of coins", "صندوق نقود")}, {"costInGems", 20}, {"coins", 2500}, {"availableFrom", Epoch}},
                       Json{{"id", 3}, {"name", Text("Vault of coins", "خزنة نقود")}, {"costInGems", 50}, {"coins", 7000}, {"availableFrom", Epoch}}};
    // Season 1 ran from 60 to 30 days ago and season 2 runs from then until 30 days ahead. An
    // ended season next to a running one is what claiming and resetting a score need: the claim
    // refuses the running season, and the reset needs one to move into.
    c["season"] = {Season(1, "Season 1", IsoAfterSeconds(-60.0 * 86400), IsoAfterSeconds(-30.0 * 86400)),
                   Season(2, "Season 2", IsoAfterSeconds(-30.0 * 86400), IsoAfterSeconds(30.0 * 86400))};
    c["reportReason"] = {Json{{"id", 1}, {"reason", Text("Offensive name", "اسم مسيء")}},
                         Json{{"id", 2}, {"reason", Text("Leaving games", "مغادرة الألعاب")}},
                         Json{{"id", 3}, {"reason", Text("Cheating", "غش")}}};
    // Both are shown for 365 days from seeding. The first text names season 2, so it has to agree
    // with the seasons above.
    c["announcement"] = {Json{{"id", 1}, {"title", Text("Welcome to Zorva", "مرحبا بك في زورفا")},
                              {"message", Text("Season 2 has started.", "بدأ الموسم الثاني.")}, {"imageUrl", nullptr},
                              {"availableFrom", Epoch}, {"availableTo", IsoAfterSeconds(365.0 * 86400)}},
                         Json{{"id", 2}, {"title", Text("New themes", "سمات جديدة")},
                              {"message", Text("Night Majlis is in the store.", "مجلس الليل في المتجر.")}, {"imageUrl", nullptr},
                              {"availableFrom", Epoch}, {"availableTo", IsoAfterSeconds(365.0 * 86400)}}};
    // The sets below pick missions by index, which is one less than the id: missions[4] is mission
    // 5. Adding one in the middle would shift them.
    const std::vector<Json> missions = {
        // Each text names the count its target asks for, in whichever set the mission appears.
        Mission(1, "Win 2 games", "اربح لعبتين", Json{{"conditionTypeName", "WinGames"}, {"count", 2}}),
        Mission(2, "Bid Hokum twice", "زايد حكم مرتين", Json{{"conditionTypeName", "BidHokum"}, {"count", 2}}),
        Mission(3, "Declare a Sira", "أعلن سرا", Json{{"conditionTypeName", "DeclareProject"}, {"project", "Sira"}}),
        Mission(4, "Win 2 San hands", "اربح يدين في الصن", Json{{"conditionTypeName", "WinSanHands"}, {"count", 2}}),
        Mission(5, "Bid Hokum 3 times", "زايد حكم ثلاث مرات", Json{{"conditionTypeName", "BidHokum"}, {"count", 3}})};
    c["mission"] = missions;
    // The third set is the paid one: it costs 300 coins to enter and returns 500 coins and 5 gems
    // on top of its missions' rewards. It shares missions 3 and 4 with the second set.
    c["missionSet"] = {MissionSet(1, "Daily warm-up", false, 0, {missions[0], missions[4]}),
                       MissionSet(2, "Card sharp", false, 0, {missions[2], missions[3]}),
                       MissionSet(3, "High roller", true, 300, {missions[1], missions[2], missions[3]})};
    return c;
}

// The order of the result matters: the welcome gift names account 1 as its sender, so Layla has to
// stay first.
std::vector<Regular> SeedRegulars() {
    // Layla leads; 24 players stand above a reset score of 150 and a few below it. The names keep
    // clear of the accounts the tests register.
    struct Named {
        const char* name;
        // Score in the current season; the one for the last season is worked out in the loop.
        int score;
        bool woman;
    };
    const Named names[] = {
        {"Layla", 640, true},  {"Omar", 420, false},   {"Noor", 310, true},   {"Hiba", 300, true},    {"Kamal", 295, false},
        {"Rania", 288, true},  {"Yusuf", 280, false},  {"Dalia", 272, true},  {"Faris", 265, false},  {"Mira", 258, true},
        {"Tariq", 250, false}, {"Salma", 242, true},   {"Ziad", 236, false},  {"Lubna", 228, true},   {"Bassam", 220, false},
        {"Hind", 212, true},   {"Adel", 205, false},   {"Rasha", 198, true},  {"Nabil", 190, false},  {"Aya", 184, true},
        {"Jamal", 176, false}, {"Maha", 170, true},    {"Sultan", 163, false}, {"Reem", 157, true},   {"Sami", 150, false},
        {"Waleed", 120, false}, {"Nawal", 96, true},   {"Fadi", 64, false}};
    // The avatars of the art set: the Poet (hijab) and the Navigator (long hair) are women; the
    // Falcon, Pearl Diver, Merchant and Captain are men.
    const int womenAvatars[] = {4, 5}, menAvatars[] = {1, 2, 3, 6};
    std::vector<Regular> out;
    // n is the position in the list. Women and men are counted separately, so each group goes
    // through its own avatars evenly however the names are mixed.
    int n = 0, women = 0, men = 0;
    // Every fifth regular gets 0 for last season. For the others the multiplication shuffles the
    // order: 37 and 29 share no factor, so the remainders differ for up to 29 names and no two
    // scores are equal. Positions 0 to 4 give 900, 676, 452, 228 and 0; apart from the zeros, no
    // score can fall below 116.
    for (const auto& [name, score, woman] : names) {
        // Last season's board: the same crowd in another order.
        const int last = n % 5 == 4 ? 0 : 900 - ((n * 37) % 29) * 28;
        // Layla, Noor and Hiba get 4, 5 and 4 again; Omar and Kamal get 1 and 2. The divisors have
        // to match the array lengths.
        const int avatar = woman ? womenAvatars[women++ % 2] : menAvatars[men++ % 4];
        out.push_back(Regular{name, score, last, avatar});
        ++n;
    }
    return out;
}

// A score in the season that has ended, picked up by the tables above: 340 lies in the band of
// rank 3, whose reward is 300 coins and 5 gems, and a reset carries it over as 150.
Json ReturningPlayerSeasonScore() { return Json{{"seasonId", 1}, {"score", 340}}; }

// Returns one document per settings key. The localization file is built first because the versions
// document takes its timestamp.
std::map<std::string, Json> SeedSettings() {
    API::Contracts::LocalizationFile file;
    // Has to be set before the versions are built, since they read the timestamp through fileInfo.
    // The date is fixed, so seeding again does not make the texts look newer.
    file.fileInfo = API::Contracts::LocalizationFileInfo(Core::DateTime::FromCivil(2024, 5, 1, 0, 0, 0, 0, Core::DateTimeKind::Utc));
    // The translations go in the same order as in Text: English first, then Arabic.
    file.SetTerm("Authentication/Messages", "SignInFailed", {"Could not sign in.", "تعذر تسجيل الدخول."});
    file.SetTerm("GameTerms", "ExitConfirmationTitle", {"Leave the game?", "مغادرة اللعبة؟"});
    std::map<std::string, Json> s;
    s["localization"] = Core::NSJson::ToJson(file);
    // The lists carry plain version numbers, but the localization entry repeats the file's own
    // timestamp, so the two cannot drift apart.
    s["versions"] = Json{{"id", 1},          {"appListings", 1}, {"venues", 1},      {"levels", 1},
                         {"gameItems", 1},   {"storeItems", 1},  {"storeCoins", 1},  {"seasons", 1},
                         {"reportReasons", 1}, {"localization", file.fileInfo->versionTimestamp}};
    // The default items come from the art catalogue, which also supplies the gameItem records.
    // Waiting times are in minutes: 24 * 60 makes the daily reward due after 1440, the video
    // reward after 30. A new username costs 10 gems, new mission sets 100 coins.
    s["constants"] = Json{{"id", 1},
                          {"defaultAvatar", Art::Catalogue::DefaultAvatar},
                          {"defaultCardBack", Art::Catalogue::DefaultCardBack},
                          {"defaultCardFront", Art::Catalogue::DefaultCardFront},
                          {"defaultGameTheme", Art::Catalogue::DefaultTheme},
                          {"dailyRewardSettings", {{"rewardAmount", 100}, {"rewardWaitingMinutes", 24 * 60}}},
                          {"videoRewardSettings", {{"rewardAmount", 50}, {"rewardWaitingMinutes", 30}}},
                          {"changeUsernameCost", Amount(0, 10)},
                          {"regenerateMissionSetsCost", Amount(100, 0)}};
    // The host is the loopback address, so clients reach the game server only on the same machine.
    s["gameServer"] = Json{{"host", "127.0.0.1"}, {"tcpPort", 7988}, {"udpPort", 7989}};
    return s;
}

// Builds a greeting and a gift of 250 coins for one user, told apart by $type. Nothing is credited
// here; the gift is only described. Its sender is a fixed account id, so the regulars' accounts
// have to be made before any other.
std::vector<Json> WelcomeMessages(int userId) {
    return {Json{{"$type", "DirectMessage"}, {"userId", userId}, {"title", Text("Welcome!", "أهلا بك!")},
                 {"message", Text("Enjoy your first games at the Beginners' Café.", "استمتع بألعابك الأولى في مقهى المبتدئين.")}},
            Json{{"$type", "GiftMessage"}, {"userId", userId}, {"senderUserId", GiftSenderUserId}, {"giftPackageId", 1},
                 {"giftAmount", Amount(250, 0)}}};
}

}  // namespace Peers::Backend
