/*
 * Prepares the season and leaderboard screens for tests, from the back end's data up to the
 * templates a scene is built from. The free functions make ranks, rewards and seasons for tests
 * that need no server data. The fixture adds to the economy fixture in two steps: StartBackend
 * decides what a new user arrives with, and SetUp then registers pictures and templates once the
 * world exists. After that, tests open popups in the current scene and change the back end's rows
 * with SQL. They fetch the profile again to see such changes on the client.
 */
#pragma once
// The season and leaderboard screens on a signed-in guest against the back-end double: the economy
// fixture with the season, leaderboard and main-menu templates, the shipped badges and the chest and
// medal pictures, records made in code for the screen-level tables, and the double's season rows.
#include <sqlite3.h>

#include <array>

#include "EconomyTestSupport.h"
#include "app/shell/SharedTemplates.h"
#include "menu/leaderboards/LeaderboardPopups.h"
#include "menu/main/MainMenuScene.h"
#include "menu/season/CompetitionStyle.h"
#include "menu/season/SeasonPopups.h"
#include "menu/season/SeasonView.h"
#include "peers/backend/Seed.h"
#include "ui/text/Localizations.h"

namespace SeasonTest {

using namespace Velmo::Frontend;
using API::Contracts::Rank;
using API::Contracts::RankReward;
using API::Contracts::Reward;
using API::Contracts::Season;
using API::Contracts::SeasonScoreInfo;

// Ranks 1: 0-99, 2: 100-199, 3: 200-299 (and more bands when asked).
inline API::Contracts::RankCollection Bands(std::initializer_list<std::array<int, 3>> bands = {{1, 0, 99}, {2, 100, 199}, {3, 200, 299}}) {
    // Each entry is rank, lowest score, highest score. Ids count from 1 in list order, apart from
    // the rank, so a single band {5, 400, 499} gets id 1 and rank 5.
    API::Contracts::RankCollection c;
    int id = 1;
    for (const auto& b : bands) c.ranks.push_back(Rank{id++, b[0], b[1], b[2], {}, 1});
    return c;
}
inline Reward Coins(int coins, int gems = 0) { return Reward{API::Contracts::CurrencyAmount{coins, gems}, 0, std::nullopt}; }
inline Reward Item(int id) { return Reward{std::nullopt, 0, id}; }
// The id joins the two ranks: 1 and 3 give 13. Ids stay distinct while maxRank is a single digit;
// 1 with 13 and 2 with 3 would both give 23.
inline RankReward Band(int minRank, int maxRank, Reward reward) { return RankReward{minRank * 10 + maxRank, minRank, maxRank, std::move(reward)}; }
// Offsets are days from now, negative for the past, and fractions work: -30 and -0.5 make a season
// that ended twelve hours ago.
inline Season MakeSeason(int id, double startFromNowDays, double endFromNowDays, API::Contracts::RankCollection ranks = Bands()) {
    Season s;
    s.id = id;
    s.name = "Season " + std::to_string(id);
    // Read once, so that both dates are measured from the same instant.
    const auto now = Core::DateTime::FromUtc(Core::UtcNow());
    const auto day = Core::TimeSpan::FromSeconds(86400).ticks;
    s.startDate = Core::DateTime{now.ticks + static_cast<std::int64_t>(startFromNowDays * static_cast<double>(day)), Core::DateTimeKind::Utc};
    s.endDate = Core::DateTime{now.ticks + static_cast<std::int64_t>(endFromNowDays * static_cast<double>(day)), Core::DateTimeKind::Utc};
    s.ranks = std::move(ranks);
    return s;
}

class SeasonFixture : public EconomyTest::EconomyFixture {
protected:
    using EconomyTest::EconomyFixture::EconomyFixture;
    // Whether a new user arrives with an unclaimed score of the ended season.
    virtual bool ReturningPlayer() const { return true; }

    void StartBackend() override {
        // The setting applies to users when they are created, so it has to be stored before the
        // base class starts the back end.
        if (ReturningPlayer()) server.Game().PutSetting("newUserSeasonScore", Peers::Backend::ReturningPlayerSeasonScore());
        EconomyFixture::StartBackend();
    }

    void SetUp() override {
        // The base class comes first, because the registrations below use its world and its
        // sprites.
        EconomyFixture::SetUp();
        const auto statics = std::filesystem::path(ZORVA_BINARY_DIR) / "assets" / "Static";
        GameAssets::StaticAssets = LoadShippedGameAssets(std::filesystem::path(ZORVA_BINARY_DIR) / "assets").staticAssets;
        CompetitionStyle::RegisterArt(screen.root.sprites(), statics);
        SharedTemplates::Register(world);
        // Takes the current set and returns it with the shared templates added, so entries made by
        // the base class are kept.
        GameAssets::Templates.Shared = SharedTemplates::WithSharedTemplates(GameAssets::Templates.Shared);
        SeasonTemplates::Register(world);
        MainMenuScene::RegisterTemplate(world);
        GameAssets::Templates.MainMenu = SeasonTemplates::WithSeasonTemplates(GameAssets::Templates.MainMenu);
        // Set after the season templates are merged in, so that the merged set carries the
        // registered main menu scene.
        GameAssets::Templates.MainMenu.Scene = TemplateRef(MainMenuScene::kTemplate);
        // A fixed seed makes random tween values the same on each run.
        screen.world.tweens().SeedRandom(7);
    }

    template <class T>
    T* Open() const {
        // Gives null when there is no scene or the view is not open, so tests use it to wait for a
        // popup both to appear and to go.
        if (auto* s = host->currentScene()) return s->FindSubView<T>();
        return nullptr;
    }
    // Runs a statement on the double's database (the in-process double).
    void Sql(const std::string& statement) {
        server.Game().Transaction([&](sqlite3* db) {
            char* error = nullptr;
            if (sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
                // The message is copied before it is freed, since SQLite owns that memory and the
                // exception needs the text afterwards.
                const std::string text = error ? error : "sql";
                sqlite3_free(error);
                throw std::runtime_error(text);
            }
        });
    }
    void ConfirmLastDialog() {
        // Without a dialog this only waits, so it can be called when one may or may not have
        // opened.
        if (auto* dialog = LastDialog()) screen.Tap(dialog->confirmButton->node());
        screen.Seconds(0.5);
    }
    void RefetchProfile() { Await(UserState::Profile().Fetch(true)); }
    // The profile must already be loaded, because the value is dereferenced unchecked.
    const API::Contracts::UserProfile& Profile() const { return *UserState::Profile().value(); }
    // An unset label gives a marker text, so a comparison fails with a readable message instead of
    // a crash.
    std::string Text(const Engine::Ref<Engine::TextLabel>& label) const { return label ? label->text() : std::string("<none>"); }
    // Hidden parents count too: a node that is active itself but sits under an inactive one is not
    // shown, and neither is null.
    static bool Shown(const Engine::Node* node) { return node && node->activeInHierarchy(); }
    template <class T>
    static bool Shown(const Engine::Ref<T>& r) {
        return r && r->node().activeInHierarchy();
    }
    // The badge sprite the screens show for a rank.
    static std::shared_ptr<Engine::Sprite> BadgeOf(int rank) { return GameAssets::StaticAssets.rankBadges.GetBadgeSprite(rank); }
};

}  // namespace SeasonTest
