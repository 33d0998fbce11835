// The ranked play flow with a match-server client that is not connected yet: the popup shows while
// the client connects to an in-process match server, and a search is asked for only while the
// player still waits in that popup.
#include "EconomyTestSupport.h"
#include "MatchServerSupport.h"
#include "menu/play/MatchmakingPopup.h"
#include "menu/play/PlayFlow.h"
#include "peers/matchserver/HttpBackendDirectory.h"

namespace EconomyTest {
namespace {

using namespace Velmo::Frontend;

class PlayFlowTest : public EconomyFixture {
protected:
    std::unique_ptr<Peers::MatchServer::MatchServer> matchServer;
    int searchesAsked = 0;

    void SetUp() override {
        factory.real = true;
        environment = API::Contracts::APIEnvironment::Staging;  // the address comes from the double
        EconomyFixture::SetUp();
        MatchmakingPopup::RegisterTemplate(world);
        GameAssets::Templates.Shared.MatchmakingPopup = TemplateRef(MatchmakingPopup::kTemplate);
        Peers::MatchServer::MatchServerOptions options;
        options.matchmaker.venues = Peers::MatchServer::DefaultVenues();
        options.matchmaker.fillAfterSeconds = 3600;
        options.backend = std::make_shared<Peers::MatchServer::HttpBackendDirectory>(server.BaseUrl());
        matchServer = StartMatchServer(server, options);
        ASSERT_NE(matchServer, nullptr);
        auto* client = GameServices::GameClient();
        ASSERT_NE(client, nullptr);
        ASSERT_FALSE(client->Matchmaker && client->Matchmaker->IsActive());
        client->Matchmaker->OnMatchmakingRequestSent.Subscribe([this] { ++searchesAsked; }).Release();
    }
    void TearDown() override {
        EconomyFixture::TearDown();
        if (matchServer) matchServer->Stop();
    }
    static API::Contracts::Venue RankedVenue() {
        for (const auto& v : Peers::MatchServer::DefaultVenues())
            if (v.rankStyle == API::Contracts::VenueRankStyle::Ranked) {
                auto free = v;
                free.cost = {0, 0};
                return free;
            }
        throw std::logic_error("the match server offers no ranked venue");
    }
    MatchmakingPopup* Popup() { return scene().FindSubView<MatchmakingPopup>(); }
    bool Connected() {
        auto* client = GameServices::GameClient();
        return client && client->Matchmaker && client->Matchmaker->IsActive();
    }
};

TEST_F(PlayFlowTest, WhileConnectingThePopupWaitsAndThenTheSearchIsAsked) {
    const API::Contracts::Venue venue = RankedVenue();
    Core::FireAndForget(PlayFlow::Play(venue), "test play flow");
    screen.Frames(2);
    ASSERT_NE(Popup(), nullptr);
    ASSERT_TRUE(FramesUntil([&] { return searchesAsked > 0; }));
    EXPECT_EQ(searchesAsked, 1);
    EXPECT_EQ(GameServices::GameClient()->Matchmaker->LastMatchmakingVenueID, venue.id);
    EXPECT_NE(Popup(), nullptr);
}

// Cancel stops nothing yet (no search is running), so the flow itself must drop the search it was
// about to ask for: a found match would seat a player who left and take the entry cost.
TEST_F(PlayFlowTest, CancellingWhileTheClientConnectsAsksForNoSearch) {
    Core::FireAndForget(PlayFlow::Play(RankedVenue()), "test play flow");
    screen.Frames(2);
    ASSERT_NE(Popup(), nullptr);
    ASSERT_FALSE(Connected()) << "the cancel must come while the client connects";
    Popup()->cancelButton->onClick.Raise();
    ASSERT_TRUE(FramesUntil([&] { return Connected(); }));
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(searchesAsked, 0);
    EXPECT_FALSE(GameServices::GameClient()->Matchmaker->LastMatchmakingVenueID.has_value());
    EXPECT_EQ(Popup(), nullptr);
}

}  // namespace
}  // namespace EconomyTest
