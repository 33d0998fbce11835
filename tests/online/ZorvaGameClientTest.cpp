// The Zorva game client: its match scope beside the login and matchmaker scopes, and the
// matchmaker's side of the match scope's link.
#include <gtest/gtest.h>

#include "GameClientFakes.h"
#include "online/client/ZorvaGameClient.h"

using namespace Multiplayer::Client;
using namespace OnlineTest;

namespace {

// Runs a client over a fake adapter: it registers three scopes, opens the connection by hand,
// delivers an enter message and checks that the match scope becomes active. The second half calls
// the matchmaker directly, as the match scope does through its link, to check the rejoin action,
// the last venue and the cached settings.
TEST(ZorvaGameClientTest, RegistersTheMatchScopeUnderTwoAndLinksItToTheMatchmaker) {
    Core::Loop loop;
    Core::LoopScope scope(loop);
    FakeGameClientAPI api;
    FakeAuthentication auth;
    FakeAdapter::Log log;
    ZorvaGameClient client(InternetProtocol::TCP, api, auth, "1.0");
    client.SetAdapter(std::make_unique<FakeAdapter>(log));
    EXPECT_EQ(client.InactiveScopeCount(), 3u);
    EXPECT_EQ(client.GetMatchScope<ZorvaClientMatchScope>(), client.Match);

    client.Connect();
    auto* fake = static_cast<FakeAdapter*>(client.adapter());
    fake->Open();
    auto enter = NetworkScopes::SignalWriter::CreateWithChannel(90);
    // The explicit types fix the written widths: an int16 channel for the new scope, then the
    // one-byte identifier 2 that selects the match scope.
    enter.Write(std::int16_t{-32000});
    enter.Write(std::uint8_t{2});
    fake->Deliver(Hex(enter.Data()));
    EXPECT_TRUE(client.Match->IsActive());

    auto& mm = *client.Matchmaker;
    mm.MarkAutoRejoinMatch();
    mm.SetLastMatchmakingVenueID(5);
    EXPECT_EQ(mm.EnterScopeSceneAction, ClientMatchmakerScope::ScopeAction::AutoRejoinMatch);
    EXPECT_EQ(mm.LastMatchmakingVenueID, 5);
    mm.ClearEnterScopeSceneAction();
    EXPECT_EQ(mm.EnterScopeSceneAction, ClientMatchmakerScope::ScopeAction::None);

    std::string json;
    // Being the last matchmaking venue is not enough: venue 5 is found once the API holds its list
    // and marks it as cached.
    EXPECT_FALSE(mm.TryGetCachedVenueSettingsJson(5, json));
    API::Contracts::Venue venue;
    venue.id = 5;
    venue.venueSettingsJson = R"({"fastAIPlayers":true})";
    api.venues = std::vector{venue};
    api.venuesCached = true;
    ASSERT_TRUE(mm.TryGetCachedVenueSettingsJson(5, json));
    EXPECT_EQ(json, R"({"fastAIPlayers":true})");
}

}  // namespace
