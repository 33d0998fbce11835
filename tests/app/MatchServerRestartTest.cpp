// Losing the match server while the client runs, against the real peers as processes of their own:
// the back-end double and the match server. Stopped mid-menu, the server's loss shows one
// reconnecting popup (which keeps trying every few seconds); once it is back on its port, the next
// attempt connects and the popup goes, leaving the menu as it was.
#include <string>

#include "LoopbackClientSupport.h"
#include "PeerProcessSupport.h"
#include "app/shell/ConnectionHandling.h"
#include "app/shell/ReconnectingPopup.h"
#include "online/client/GameClient.h"

using namespace Velmo::Frontend;
using namespace SignInTest;
namespace fs = std::filesystem;

namespace {

const std::string kServerKey = "ZORVA_MATCH_SERVER_KEY=restart-test-key";

struct MatchServerRestart : LoopbackClient {
    TestSupport::PeerProcess backend{{std::string(ZORVA_BINARY_DIR) + "/peers/backend/zorva_backend", "--port", "0", "--db",
                                      (shell.dir / "backend.db").string()},
                                     shell.dir / "backend.log",
                                     {kServerKey}};
    std::unique_ptr<TestSupport::PeerProcess> match;

    MatchServerRestart() {
        ConnectionHandling::Install();
        ReconnectingPopup::RegisterTemplate(*world);
        GameAssets::Templates.Shared.ReconnectingPopup = TemplateRef(ReconnectingPopup::kTemplate);
        if (backend.Port() > 0) UseBackend(backend.BaseUrl());
        StartMatchServer(0);
    }
    ~MatchServerRestart() override {
        API::Client::APIClient::SetHttpClientAdapter(std::shared_ptr<API::Client::IHttpClient>());
        if (auto* client = GameServices::GameClient()) client->Dispose();
    }
    void StartMatchServer(int port) {
        match.reset();
        match = std::make_unique<TestSupport::PeerProcess>(
            std::vector<std::string>{std::string(ZORVA_BINARY_DIR) + "/peers/matchserver/zorva_matchserver", "--port",
                                     std::to_string(port), "--backend", "http://127.0.0.1:" + std::to_string(backend.Port())},
            shell.dir / "matchserver.log", std::vector<std::string>{kServerKey});
    }
    int Popups() const {
        int n = 0;
        if (Scene* scene = host->currentScene())
            for (auto* p : scene->ActivePopups()) n += dynamic_cast<ReconnectingPopup*>(p) ? 1 : 0;
        return n;
    }
    // The client's connection lines, for a failure message.
    static std::string Client(const Core::LogCapture& log) {
        std::string out;
        for (const auto& line : log.Texts(Core::LogLevel::Info))
            if (line.find("Tcp") != std::string::npos || line.find("isconnect") != std::string::npos ||
                line.find("onnect") != std::string::npos)
                out += "\n  " + line;
        return out;
    }
    std::string Peers() const { return "\nback end:\n" + backend.Output() + "\nmatch server:\n" + (match ? match->Output() : ""); }
};

}  // namespace

TEST_F(MatchServerRestart, StoppingTheServerMidMenuShowsOneReconnectingPopupAndItsReturnHidesIt) {
    ASSERT_GT(backend.Port(), 0) << Peers();
    ASSERT_TRUE(match && match->Port() > 0) << Peers();
    const int port = match->Port();
    SignInAsGuest();
    auto* client = GameServices::GameClient();
    ASSERT_NE(client, nullptr);
    client->LocalGameServerAddress.tcpPort = port;
    client->Connect();
    ASSERT_TRUE(Until([&] { return client->IsConnected() && client->Matchmaker && client->Matchmaker->IsActive(); })) << Where() << Peers();
    EXPECT_EQ(Popups(), 0);

    match->Stop();
    ASSERT_TRUE(Until([&] { return Popups() > 0; })) << Where() << Client(log);
    // Refused attempts every few seconds for a while: still one popup, and its offline button
    // after ten seconds.
    auto* popup = dynamic_cast<ReconnectingPopup*>(host->currentScene()->ActivePopups().back());
    ASSERT_NE(popup, nullptr);
    for (int i = 0; i < 12 * 60; ++i) {
        PumpFrames(1);
        ASSERT_EQ(Popups(), 1) << "frame " << i;
    }
    EXPECT_FALSE(client->IsConnected());
    ASSERT_TRUE(popup->playOfflineButton);
    EXPECT_TRUE(popup->playOfflineButton->node().activeInHierarchy());

    StartMatchServer(port);
    ASSERT_GT(match->Port(), 0) << Peers();
    ASSERT_TRUE(Until([&] { return Popups() == 0; })) << Where() << Peers();
    EXPECT_TRUE(client->IsConnected());
    EXPECT_TRUE(AtMenu()) << Where();
    EXPECT_TRUE(Dialogs().empty()) << Where();
    EXPECT_FALSE(GameServices::IsOfflineMode());
}
