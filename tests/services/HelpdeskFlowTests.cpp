/*
 * Runs ZendeskService over HTTP against a local HelpdeskPeer, then compares what the peer received
 * with what the caller got back. The fixture passes the peer's address, a sender and a diagnostics
 * database to the static Configure; Run then pumps loop and sender until a task is done. Creating
 * a ticket with an image is a chain: upload the image, upload a snapshot of the database under the
 * same token, post the ticket with that token.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>

#include "TestSupport.h"
#include "core/Log.h"
#include "peers/helpdesk/HelpdeskPeer.h"
#include "services/diagnostics/DiagnosticsService.h"
#include "services/helpdesk/ZendeskService.h"

namespace {
using namespace Services;
using ServicesTest::PumpUntil;
using ServicesTest::TempFolder;

// Holds + and &, which have a meaning in a query string, so a missing escape would change the
// search.
constexpr const char* Email = "sam+zorva&co@example.com";

class HelpdeskFlow : public ::testing::Test {
protected:
    // The peer has to be started before Configure, which reads its BaseUrl. The 12 entries are the
    // ones the uploaded database copy is later expected to hold.
    HelpdeskFlow() : scope(loop), db(folder / "events.db"), diagnostics(db, 5000) {
        EXPECT_GT(peer.Start(), 0);
        for (int i = 0; i < 12; ++i) diagnostics.AddEvent("Matchmaking", std::to_string(i), "Joining Ranked match");
        Configure("");
    }
    // The service keeps its settings beyond this object, including pointers to sender, db and
    // worker, so they are replaced with empty ones before those members are destroyed.
    ~HelpdeskFlow() override {
        ZendeskService::Configure({}, {});
        peer.Stop();
    }
    void Configure(std::string credential, bool logging = false) {
        ZendeskEnvironment env;
        env.http = &sender;
        env.diagEvents = &db;
        env.fileWorker = &worker;
        // Looked up on use, not copied here, which lets a test turn the player into a guest later
        // with profile.reset().
        env.profile = [this] { return profile; };
        env.uiLanguageName = [] { return std::string("Arabic"); };
        env.app = AppFacts{"Zorva", "Zorva", "1.4.2", "142", "GoogleAndroid"};
        // These commas and spaces do not survive into the ticket tags: spaces are dropped and a
        // comma becomes an underscore, so Acme, Box 3 is sent as Acme_Box3.
        env.device = DeviceFacts{"dev-7f3a", "Acme, Box 3", "Debian 12  x86_64", "Linux Player", "English"};
        ZendeskService::Configure(ZendeskConfig{peer.BaseUrl(), std::move(credential), logging, "guest.zorva.test"},
                                  std::move(env));
    }
    // Tasks finish through the loop, so waiting without pumping would never end; this drives loop
    // and sender until the task completes and then takes its result.
    template <class T>
    T Run(Core::Task<T> task) {
        EXPECT_TRUE(PumpUntil(loop, sender, [&] { return task.IsCompleted(); }));
        return task.Get();
    }
    // Uploads an image first because its token is handed to CreateTicket. That leaves three
    // requests at the peer, since CreateTicket uploads the diagnostics copy by itself before it
    // posts the ticket.
    JsonTicket NewTicket() {
        auto upload = Run(ZendeskService::UploadAttachment("Attachment.png", {0x89, 'P', 'N', 'G'}, std::nullopt));
        EXPECT_TRUE(upload.value && upload.value->Attachment);
        auto created = Run(ZendeskService::CreateTicket("Game froze", "It froze after the deal", upload.value->Attachment->Token));
        EXPECT_TRUE(created.value && created.value->ticket);
        return *created.value;
    }

    Peers::HelpdeskPeer peer;
    TempFolder folder;
    Core::Loop loop;
    Core::LoopScope scope;
    ThreadHttpSender sender;
    Io::BackgroundWorker worker;
    DiagnosticsDatabase db;
    DiagnosticsService diagnostics;
    std::optional<ProfileFacts> profile = ProfileFacts{42, Email, "Sam", "User", 3, 1, 2, 3, "ar"};
};

TEST_F(HelpdeskFlow, ATicketCarriesTheCommentTheImageAndTheDiagnosticsCopy) {
    Core::LogCapture log;
    auto ticket = NewTicket();
    auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].target, "/api/v2/uploads.json?filename=Attachment.png");
    EXPECT_EQ(requests[0].contentType, "image/png");
    // Sending the first token along adds the file to the same upload, so the ticket has to name
    // just one token for both files.
    EXPECT_EQ(requests[1].target, "/api/v2/uploads.json?filename=diag-events.db&token=upload-token-1");
    EXPECT_EQ(requests[1].contentType, "application/binary");
    EXPECT_EQ(requests[2].target, "/api/v2/tickets.json");
    for (auto& r : requests) EXPECT_EQ(r.authorization, "");  // empty credential: no header

    auto body = nlohmann::ordered_json::parse(requests[2].body);
    // Position 0 is the opening brace and position 1 the line break, so this holds only for
    // indented text.
    EXPECT_EQ(requests[2].body.find("\n  \"ticket\": {"), 1u);  // indented
    EXPECT_EQ(body.dump(),
              R"({"ticket":{"tags":["App:Zorva","App-Build:142","App-Version:1.4.2","App-Platform:GoogleAndroid",)"
              R"("OS:Debian12x86_64","DeviceModel:Acme_Box3","Runtime-Platform:LinuxPlayer","System-Lang:English",)"
              R"("UI-Lang:Arabic"],"comment":{"body":"It froze after the deal","uploads":["upload-token-1"]},)"
              R"("requester":{"name":"Sam","email":"sam+zorva&co@example.com"},"subject":"[Zorva] Game froze"}})");
    EXPECT_TRUE(log.Contains("[Zendesk] tag: DeviceModel:Acme_Box3"));
    EXPECT_GT(ticket.ticket->Id, 0);

    // The uploaded copy is a complete SQLite file that the sqlite3 tool opens.
    auto files = peer.Files();
    ASSERT_EQ(files.size(), 2u);
    auto copy = folder / "uploaded.db";
    {
        std::ofstream out(copy, std::ios::binary);
        out.write(reinterpret_cast<const char*>(files[1].bytes.data()), static_cast<std::streamsize>(files[1].bytes.size()));
    }
    // The sqlite3 program must be on the path. It gets a file with nothing beside it, so entries
    // missing from the main file would lower the count.
    std::string command = "sqlite3 '" + copy.string() + "' 'SELECT count(*) FROM DiagnosticEvent WHERE key = \"Matchmaking\"'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[64] = {};
    ASSERT_NE(fgets(line, sizeof line, pipe), nullptr);
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(std::string(line), "12\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "events.db.upload"));  // the snapshot is removed
}

// A token is text from the service's answer: it travels escaped, so it can neither end the query
// value nor add parameters of its own.
TEST_F(HelpdeskFlow, TheUploadTokenIsEscapedInTheQuery) {
    auto upload = Run(ZendeskService::UploadAttachment("shot.png", {1, 2, 3}, std::string("tok en+/&filename=x.db?#")));
    EXPECT_FALSE(upload.value);  // the peer knows no such token
    ASSERT_EQ(peer.Requests().size(), 1u);
    EXPECT_EQ(peer.Requests()[0].target,
              "/api/v2/uploads.json?filename=shot.png&token=tok%20en%2B%2F%26filename%3Dx.db%3F%23");
}

TEST_F(HelpdeskFlow, TicketsAreListedSearchedAndCommented) {
    auto ticket = *NewTicket().ticket;
    // Each of the next three breaks one condition of the search: closed, tagged for another app,
    // or owned by another address. That leaves the new ticket and the pending one.
    peer.AddTicket(Email, "Old problem", "closed", {"App:Zorva"});
    peer.AddTicket(Email, "Other game", "open", {"App:Dova"});
    peer.AddTicket("sam@example.com", "Someone else", "open", {"App:Zorva"});
    auto openOne = peer.AddTicket(Email, "Pending question", "pending", {"App:Zorva"});

    auto search = Run(ZendeskService::GetUserTickets());
    ASSERT_TRUE(search.value);
    std::vector<std::int64_t> ids;
    for (auto& t : search.value->Results) ids.push_back(t.Id);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{ticket.Id, openOne}));
    EXPECT_NE(peer.Requests().back().target.find("requester%3Asam%2Bzorva%26co%40example.com"), std::string::npos);

    peer.AddAgentComment(ticket.Id, "Thanks, looking into it",
                         Peers::HelpdeskPeer::StoredFile{"shot.png", "image/png", "", {1, 2, 3}});
    // The agent's comment is already stored, so the list read later is the ticket text, the
    // agent's reply and this one, in that order.
    EXPECT_TRUE(Run(ZendeskService::CreateTicketComment(ticket, "It happened again", std::nullopt)));
    auto put = nlohmann::ordered_json::parse(peer.Requests().back().body);
    EXPECT_EQ(put.dump(), R"({"ticket":{"status":"open","comment":{"body":"It happened again","author_id":)" +
                              std::to_string(ticket.RequesterId) + "}}}");

    auto comments = Run(ZendeskService::GetTicketComments(ticket.Id));
    ASSERT_TRUE(comments.value);
    ASSERT_EQ(comments.value->comments.size(), 3u);
    auto& first = comments.value->comments[0];
    EXPECT_EQ(first.Body, "It froze after the deal");
    ASSERT_TRUE(first.Attachments);
    ASSERT_EQ(first.Attachments->size(), 2u);
    EXPECT_EQ((*first.Attachments)[1].FileName, "diag-events.db");
    EXPECT_EQ(comments.value->comments[1].AuthorId, peer.AgentId());
    EXPECT_EQ(comments.value->comments[2].AuthorId, ticket.RequesterId);
    EXPECT_EQ(peer.Ticket(ticket.Id)["ticket"]["status"], "open");
}

TEST_F(HelpdeskFlow, TheCredentialIsSentButNeverLogged) {
    const std::string credential = "c3FamB6fgID8z9W9ZY12QBH3O4Hay2NdMuWdR9MuoO==";
    peer.RequireCredential(credential);
    // Logging is on so that request lines are written and the search for the credential has them
    // to look through.
    Configure(credential, true);
    Core::LogCapture log;
    auto ticket = *NewTicket().ticket;
    EXPECT_TRUE(Run(ZendeskService::CreateTicketComment(ticket, "again", std::nullopt)));
    ASSERT_TRUE(Run(ZendeskService::GetUserTickets()).value);
    for (auto& r : peer.Requests()) EXPECT_EQ(r.authorization, "Basic " + credential);
    EXPECT_TRUE(log.Contains("[Zendesk] Request: " + peer.BaseUrl()));
    for (auto& line : log.Lines()) EXPECT_EQ(line.text.find(credential), std::string::npos) << line.text;

    // A credential the peer does not accept is answered with 401, which reaches the caller as a
    // missing value and the log as an error line.
    Configure("d3Jvbmc=", true);
    auto refused = Run(ZendeskService::GetUserTickets());
    EXPECT_FALSE(refused.value);
    EXPECT_TRUE(log.Contains("Error: (Status code 401)"));
}

TEST_F(HelpdeskFlow, FailedUploadsLeaveTheTicketWithoutUploadsAndGuestsGetADeviceAddress) {
    profile.reset();
    // No image is given, so the single upload is the diagnostics copy. Its failure must not stop
    // the ticket, which then has no uploads key at all.
    peer.FailNext("POST", "/api/v2/uploads.json", 500);
    auto created = Run(ZendeskService::CreateTicket("Hello", "No images", std::nullopt));
    ASSERT_TRUE(created.value);
    auto body = nlohmann::json::parse(peer.Requests().back().body);
    EXPECT_FALSE(body["ticket"]["comment"].contains("uploads"));
    EXPECT_EQ(body["ticket"]["requester"]["name"], "dev-7f3a");
    EXPECT_EQ(body["ticket"]["requester"]["email"], "dev-7f3a@guest.zorva.test");
    auto search = Run(ZendeskService::GetUserTickets());
    ASSERT_TRUE(search.value);
    EXPECT_EQ(search.value->Results.size(), 1u);
}

TEST_F(HelpdeskFlow, WithoutADiagnosticsFileTheCallersTokenIsKept) {
    // With diagEvents and fileWorker unset there is nothing to upload, and the token goes back
    // unchanged without a request.
    ZendeskEnvironment env;
    env.http = &sender;
    env.app = AppFacts{};
    ZendeskService::Configure(ZendeskConfig{peer.BaseUrl(), "", false, "guest.zorva.test"}, std::move(env));
    auto token = Run(ZendeskService::UploadDiagnosticsFileIfExists(std::string("given")));
    EXPECT_EQ(token, "given");
    EXPECT_TRUE(peer.Requests().empty());
}

TEST_F(HelpdeskFlow, UnreadableAnswersAndUnknownTicketsFailQuietly) {
    peer.FailNext("GET", "/api/v2/search.json", 0);  // an answer that is not JSON
    auto search = Run(ZendeskService::GetUserTickets());
    EXPECT_FALSE(search.value);
    EXPECT_TRUE(search.error && !search.error->empty());
    Ticket missing;
    missing.Id = 999999;
    EXPECT_FALSE(Run(ZendeskService::CreateTicketComment(missing, "hello?", std::string("tok"))));
    EXPECT_NE(peer.Requests().back().body.find("\"uploads\""), std::string::npos);
    // The destructor stops the peer again, so Stop has to accept a second call.
    peer.Stop();
    auto offline = Run(ZendeskService::GetTicketComments(1));
    EXPECT_FALSE(offline.value);
}

}  // namespace
