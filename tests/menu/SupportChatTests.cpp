/*
 * Plays the support chat on a headless screen with taps, typed text and picker answers, and
 * compares what the page shows with what the help-desk double received. ChatTest supplies the
 * steps: it makes a page for a new or an existing ticket, attaches a picture through the picker,
 * and sends by tapping the button and running frames until the page is idle again. Requests travel
 * over loopback in real time, so their results can be read only after such a wait. The uploaded
 * diagnostics database is opened with SQLite directly, and the preview size is checked as plain
 * arithmetic without a scene.
 */
#include <sqlite3.h>

#include "SupportScreenFixture.h"
#include "menu/support/SupportChatView.h"

using namespace Velmo::Frontend;
using namespace SupportTest;

namespace {

// Pages made by the helpers share one Texture2DLoader, so a test can count the pictures it caches.
// The popup tests pass no loader.
struct ChatTest : SupportFixture {
    Texture2DLoader* loader = nullptr;

    // The base constructor has already shown the scene, so its node can take the component. The
    // node holds the loader; the pointer only refers to it.
    ChatTest() { loader = &scene->node().AddComponent<Texture2DLoader>(); }

    // No request goes out while a new conversation opens. Tests that expect an empty request list
    // rely on that.
    SupportChatView& NewChat() {
        auto& page = Template<SupportChatView>(SupportTemplates::kChatView).Instantiate(world, &scene->node());
        page.Show();
        page.SetNewTicket(*loader);
        screen.Seconds(0.5);
        return page;
    }
    // The ticket handed over carries just the id and the requester. The messages come from the
    // double, so rows may be read only after IsLoaded turns true.
    SupportChatView& ExistingChat(std::int64_t ticketId) {
        auto& page = Template<SupportChatView>(SupportTemplates::kChatView).Instantiate(world, &scene->node());
        page.Show();
        Services::Ticket ticket;
        ticket.Id = ticketId;
        ticket.RequesterId = peer.Ticket(ticketId)["ticket"]["requester_id"];
        page.LoadTicketChat(ticket, *loader);
        // EXPECT and not ASSERT: a fatal googletest assertion needs a function returning void, and
        // this one returns the page.
        EXPECT_TRUE(Pump([&] { return page.IsLoaded(); }));
        screen.Seconds(0.5);
        return page;
    }
    // Attaches a picture through the attach button and the picker.
    void AttachThroughPicker(SupportChatView& page, const std::string& path) {
        // A failing ASSERT leaves this helper but not the calling test, so callers check
        // AttachedTextures themselves.
        ASSERT_TRUE(screen.Tap(page.attachButton->node()));
        screen.Frames(1);
        ASSERT_EQ(picker->pending(), 1u);
        EXPECT_EQ(picker->requests().back().title, "Pick Image");
        EXPECT_EQ(picker->requests().back().mimeType, "image/*");
        picker->Pick(path);
        screen.Frames(2);
    }
    void Type(SupportChatView& page, const std::string& text) { page.inputField->SetText(text); }
    // True means that sending has ended, not that it succeeded: after a 500 answer the result is
    // still true. False means the tap failed or the page was still sending when Pump gave up.
    bool Send(SupportChatView& page) {
        if (!screen.Tap(page.sendButton->node())) return false;
        // Pump tests its condition before it runs a frame. Without this frame, a page that has not
        // yet handled the tap would look finished.
        screen.Frames(1);
        return Pump([&] { return !page.IsSending(); });
    }
    static std::vector<Engine::Node*> RowsOf(const SupportChatView& page) {
        std::vector<Engine::Node*> out;
        // Rows come in child order, so the newest one is at the back. Children that are switched
        // off are not counted.
        for (Engine::Node* n : page.content.Get()->children())
            if (n->activeSelf()) out.push_back(n);
        return out;
    }
    // The preview is recognised by its node name among the canvases of the world. Null means that
    // no preview is open.
    Engine::Node* PreviewLayer() const {
        for (auto* c : world.FindAll<Engine::Canvas>(false))
            if (c->node().name == "Preview") return &c->node();
        return nullptr;
    }
    std::string Picture(const char* name, int w, int h) { return WritePng(folders.dir / name, w, h, 200, 80, 40); }
};

// Returns -1 when the file can't be opened or queried, so 0 still means a readable table without
// matching rows. Read-only mode also keeps SQLite from creating a missing file.
std::int64_t CountRows(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return -1;
    sqlite3_stmt* st = nullptr;
    std::int64_t n = -1;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM DiagnosticEvent WHERE key = 'Menu'", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    // The statement has to be finalized before the close, because sqlite3_close refuses a
    // connection with open statements. Finalizing null after a failed prepare does nothing.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

TEST_F(ChatTest, AFirstMessageWithAnImageCreatesTheTicketWithTheDiagnosticsSnapshotAndAReplyShows) {
    // The events must exist before the send, since the upload holds a copy of the database. Seven
    // are written, numbered 0 to 6, and the same number is counted in the copy below.
    for (int i = 0; i < 7; ++i) diagnostics.AddEvent("Menu", "Tab", "opened tab " + std::to_string(i));
    SupportChatView& page = NewChat();
    AttachThroughPicker(page, Picture("bug.png", 400, 200));
    ASSERT_EQ(page.AttachedTextures().size(), 1u);
    Type(page, "The cards froze after the deal");
    ASSERT_TRUE(Send(page));

    // One upload of the image, the diagnostics copy joined to its token, then the ticket.
    auto uploads = RequestsTo("POST", "/api/v2/uploads.json");
    // The order matters: the image upload yields the token that the database upload then names in
    // its query.
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].target, "/api/v2/uploads.json?filename=Attachment.png");
    EXPECT_EQ(uploads[1].target, "/api/v2/uploads.json?filename=diag-events.db&token=upload-token-1");
    auto created = RequestsTo("POST", "/api/v2/tickets.json");
    ASSERT_EQ(created.size(), 1u);
    auto body = nlohmann::json::parse(created[0].body);
    EXPECT_EQ(body["ticket"]["comment"]["body"], "The cards froze after the deal");
    // One token is enough for two files, because the second upload was added to the first one's
    // token.
    EXPECT_EQ(body["ticket"]["comment"]["uploads"], nlohmann::json::array({"upload-token-1"}));
    ASSERT_TRUE(page.ticket());

    // The copy is a database that opens and holds the breadcrumbs written before.
    const auto files = peer.Files();
    auto diag = std::find_if(files.begin(), files.end(), [](auto& f) { return f.fileName == "diag-events.db"; });
    ASSERT_NE(diag, files.end());
    const auto copy = folders.dir / "uploaded.db";
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before SQLite opens it.
    std::ofstream(copy, std::ios::binary).write(reinterpret_cast<const char*>(diag->bytes.data()),
                                                static_cast<std::streamsize>(diag->bytes.size()));
    EXPECT_EQ(CountRows(copy), 7);
    auto png = std::find_if(files.begin(), files.end(), [](auto& f) { return f.fileName == "Attachment.png"; });
    ASSERT_NE(png, files.end());
    EXPECT_EQ(png->contentType, "image/png");

    // The page shows the message and its picture; the compose box is empty.
    auto rows = RowsOf(page);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->GetComponent<SupportChatCell>()->messageLabel->text(), "The cards froze after the deal");
    EXPECT_NE(rows[1]->GetComponent<SupportChatAttachmentCell>(), nullptr);
    // The compose box is emptied only on success; the tests with failing requests below expect
    // text and pictures to stay.
    EXPECT_TRUE(page.AttachedTextures().empty());
    EXPECT_EQ(page.inputField->text(), "");

    // A second message on the same page is a comment of the same ticket.
    Type(page, "It happens every time");
    ASSERT_TRUE(Send(page));
    auto comments = RequestsTo("PUT", "/api/v2/tickets/" + std::to_string(page.ticket()->Id) + ".json");
    ASSERT_EQ(comments.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(comments[0].body)["ticket"]["status"], "open");
    // The count is still one, so the second message did not open another ticket.
    EXPECT_EQ(RequestsTo("POST", "/api/v2/tickets.json").size(), 1u);

    // The support team answers with a picture; opening the conversation again shows it from the agent.
    Peers::HelpdeskPeer::StoredFile shot{"answer.png", "image/png", "", {}};
    {
        // Four bytes per pixel, 300 × 150 × 4 = 180000, all 255, which gives an opaque white
        // picture. Its width of 300 is what the last check looks for.
        std::vector<std::uint8_t> rgba(300 * 150 * 4, 255);
        shot.bytes = Media::EncodePng(300, 150, rgba);
    }
    peer.AddAgentComment(page.ticket()->Id, "Fixed in the next version, thank you!", shot);
    SupportChatView& again = ExistingChat(page.ticket()->Id);
    auto shown = RowsOf(again);
    // The reply and its picture are taken from the end, so the exact number of earlier rows
    // doesn't matter. The minimum also keeps the index size - 2 in range.
    ASSERT_GE(shown.size(), 4u);
    auto* reply = shown[shown.size() - 2]->GetComponent<SupportChatCell>();
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->messageLabel->text(), "Fixed in the next version, thank you!");
    EXPECT_TRUE(reply->agentIcon->node().activeSelf());
    EXPECT_FALSE(reply->playerAvatar->node().activeSelf());
    auto* image = shown.back()->GetComponent<SupportChatAttachmentCell>();
    ASSERT_NE(image, nullptr);
    // The spinner also stops when a picture can't be loaded, so the texture is checked separately
    // afterwards.
    ASSERT_TRUE(Pump([&] { return !image->loadingSpinner->node().activeSelf(); }));
    screen.Seconds(0.6);
    ASSERT_TRUE(image->image->texture);
    EXPECT_EQ(image->image->texture->width, 300);
}

TEST_F(ChatTest, ABlankMessageSendsNothingAndKeepsThePictures) {
    SupportChatView& page = NewChat();
    AttachThroughPicker(page, Picture("a.png", 40, 40));
    // The field is empty after each attempt, even when it held spaces, a newline or a tab, while
    // the attached picture stays.
    for (const char* blank : {"", "   ", "\n\t "}) {
        Type(page, blank);
        ASSERT_TRUE(screen.Tap(page.sendButton->node()));
        screen.Seconds(0.2);
        EXPECT_EQ(page.inputField->text(), "");
        EXPECT_EQ(page.AttachedTextures().size(), 1u);
    }
    // Attaching alone uploads nothing: the picture would travel only with a message that is sent.
    EXPECT_TRUE(peer.Requests().empty());
    EXPECT_TRUE(RowsOf(page).empty());
}

TEST_F(ChatTest, AFailedTicketKeepsTextPicturesAndScreenshotAndRetrySendsIt) {
    // This file on disk is part of the check: it has to survive the failed send and be gone after
    // the successful one.
    const std::string shot = WritePng(ScreenshotFolder() / "shot.png", 160, 90, 10, 10, 10);
    auto& page = Template<SupportChatView>(SupportTemplates::kChatView).Instantiate(world, &scene->node());
    page.Show();
    page.SetNewScreenshotTicket(shot, *loader, std::string("Look at this"));
    screen.Seconds(0.5);
    EXPECT_EQ(page.inputField->text(), "Look at this");
    ASSERT_EQ(page.AttachedTextures().size(), 1u);

    // Just the next matching request fails, so the retry from the dialog gets a normal answer.
    peer.FailNext("POST", "/api/v2/tickets.json", 500);
    ASSERT_TRUE(Send(page));
    screen.Seconds(0.5);
    // Send returned true because the attempt ended. The missing ticket is what shows that it
    // failed.
    EXPECT_FALSE(page.ticket());
    EXPECT_EQ(page.inputField->text(), "Look at this");
    EXPECT_EQ(page.AttachedTextures().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_TRUE(RowsOf(page).empty());
    auto dialogs = Dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->titleLabel->text(), Term("Support", "SendFailedTitle").Translate());

    ASSERT_TRUE(screen.Tap(dialogs[0]->confirmButton->node()));  // try again
    screen.Frames(1);
    // The retry starts from the dialog button and not through Send, so the wait is for the ticket
    // itself.
    ASSERT_TRUE(Pump([&] { return page.ticket().has_value(); }));
    screen.Seconds(0.5);
    EXPECT_FALSE(std::filesystem::exists(shot));  // sent: the screenshot is gone
    EXPECT_EQ(RowsOf(page).size(), 2u);
    // Two requests, the failed one and the retry: the double records a request even when it
    // answers with an error.
    EXPECT_EQ(RequestsTo("POST", "/api/v2/tickets.json").size(), 2u);
}

// The shell's screenshot offer opens the chat popup and hands it the picture through the receiver
// interface alone: the new conversation starts with the screenshot attached and the ticket text typed.
TEST_F(ChatTest, TheChatPopupTakesTheShellsScreenshotForANewTicket) {
    const std::string shot = WritePng(ScreenshotFolder() / "Screenshot_offer.png", 160, 90, 30, 60, 90);
    auto& popup = scene->ShowPopup(Template<Popup>(SupportTemplates::kChatPopup));
    screen.Seconds(0.5);
    // ShowPopup returns the popup as its base type here. The cast gives null if the popup does not
    // implement the interface, and the assertion catches that before the call.
    auto* receiver = dynamic_cast<ITicketScreenshotReceiver*>(&popup);
    ASSERT_NE(receiver, nullptr);
    receiver->SetTicketScreenshotFromPath(shot, std::string("Game ID: 812"));
    screen.Seconds(0.5);
    SupportChatView& page = *static_cast<SupportChatPopup&>(popup).supportChatView;
    EXPECT_EQ(page.inputField->text(), "Game ID: 812");
    ASSERT_EQ(page.AttachedTextures().size(), 1u);
    EXPECT_FALSE(page.ticket());
    // Without a ticket text only the picture is attached.
    const std::string second = WritePng(ScreenshotFolder() / "Screenshot_menu.png", 80, 60, 90, 60, 30);
    // The first popup is not closed before this one is shown, so the empty field below also proves
    // that its text is not carried over.
    auto& again = scene->ShowPopup(Template<Popup>(SupportTemplates::kChatPopup));
    screen.Seconds(0.5);
    // Casting to a reference throws std::bad_cast on a mismatch, so there is no null to check
    // here.
    dynamic_cast<ITicketScreenshotReceiver&>(again).SetTicketScreenshotFromPath(second, std::nullopt);
    screen.Seconds(0.5);
    SupportChatView& other = *static_cast<SupportChatPopup&>(again).supportChatView;
    EXPECT_EQ(other.inputField->text(), "");
    EXPECT_EQ(other.AttachedTextures().size(), 1u);
    EXPECT_TRUE(peer.Requests().empty()) << "nothing is sent before the player sends it";
}

TEST_F(ChatTest, AFailedCommentIsNotShownAsSentAndKeepsWhatWasWritten) {
    // The ticket is put straight into the double, so the page starts from a conversation that this
    // test did not send.
    const auto id = peer.AddTicket(kEmail, "Old problem", "open", {"app:zorva"});
    SupportChatView& page = ExistingChat(id);
    // Comparing with the count taken before the send keeps the check independent of how many rows
    // the old conversation has.
    const std::size_t before = RowsOf(page).size();
    AttachThroughPicker(page, Picture("b.png", 50, 50));
    Type(page, "Still broken");
    peer.FailNext("PUT", "/api/v2/tickets/", 422);
    ASSERT_TRUE(Send(page));
    screen.Seconds(0.3);
    EXPECT_EQ(RowsOf(page).size(), before);
    EXPECT_EQ(page.inputField->text(), "Still broken");
    EXPECT_EQ(page.AttachedTextures().size(), 1u);
    EXPECT_EQ(Dialogs().size(), 1u);
}

TEST_F(ChatTest, SendWaitsUntilTheTicketExistsSoOneConversationMakesOneTicket) {
    SupportChatView& page = NewChat();
    Type(page, "First");
    // The tap is made directly because Send would wait until the request is over, and the state in
    // between is what matters here.
    ASSERT_TRUE(screen.Tap(page.sendButton->node()));
    screen.Frames(1);
    EXPECT_TRUE(page.IsSending());
    EXPECT_FALSE(page.sendButton->interactable());
    Type(page, "Second");
    page.OnSend();  // a press that reaches the handler anyway does nothing while the first travels
    EXPECT_EQ(page.inputField->text(), "Second");
    ASSERT_TRUE(Pump([&] { return !page.IsSending(); }));
    EXPECT_TRUE(page.sendButton->interactable());
    // This sends the text typed during the first request. If the first answer had cleared the
    // field, a blank message would be left and the PUT expected below would be missing.
    ASSERT_TRUE(Send(page));
    EXPECT_EQ(RequestsTo("POST", "/api/v2/tickets.json").size(), 1u);
    EXPECT_EQ(RequestsTo("PUT", "/api/v2/tickets/").size(), 1u);
}

TEST_F(ChatTest, InvalidPicksAttachNothing) {
    SupportChatView& page = NewChat();
    std::ofstream(folders.dir / "notes.txt") << "hello";
    // Four kinds of bad answer: no path at all, only spaces, a file that doesn't exist, and an
    // existing file that isn't an image.
    for (std::optional<std::string> path : {std::optional<std::string>{}, std::optional<std::string>{"  "},
                                            std::optional<std::string>{(folders.dir / "missing.png").string()},
                                            std::optional<std::string>{(folders.dir / "notes.txt").string()}}) {
        page.OnAttachImagePicked(path);
        EXPECT_TRUE(page.AttachedTextures().empty());
    }
    // The log is searched once after the loop, so it shows that at least one of the four picks was
    // reported.
    EXPECT_TRUE(screen.log.Contains("Image picked has invalid path: "));
    // Cancelling the picker attaches nothing either.
    ASSERT_TRUE(screen.Tap(page.attachButton->node()));
    screen.Frames(1);
    picker->Cancel();
    screen.Frames(1);
    EXPECT_TRUE(page.AttachedTextures().empty());
}

TEST_F(ChatTest, ThePictureAttachedTwiceShowsTwiceAndDetachRemovesOne) {
    SupportChatView& page = NewChat();
    const std::string path = Picture("wide.png", 400, 200);
    page.OnAttachImagePicked(path);
    page.OnAttachImagePicked(path);
    screen.Frames(2);
    auto cells = page.attachmentCellPool.ActiveObjects();
    ASSERT_EQ(cells.size(), 2u);
    // Both cells hold the same texture, so picking the same path again reuses the loaded picture.
    EXPECT_EQ(cells[0]->GetTexture(), cells[1]->GetTexture());
    // The width follows the aspect ratio: 400 / 200 × 100 = 200.
    EXPECT_FLOAT_EQ(cells[0]->rectTransform().sizeDelta().x, 200);  // a 400 × 200 picture in a row 100 high
    ASSERT_TRUE(screen.Tap(cells[0]->detachButton->node()));
    screen.Frames(1);
    EXPECT_EQ(page.attachmentCellPool.ActiveObjects().size(), 1u);
    // The remaining cell still shows the picture, so removing the other one must not drop it from
    // the loader.
    EXPECT_EQ(loader->Count(), 1u);
}

TEST_F(ChatTest, OnlyImageAttachmentsOfTheHelpDeskShowAndOnlyOverAllowedAddresses) {
    SupportChatView& page = NewChat();
    Services::Comment comment;
    comment.Body = "Here are the files";
    comment.AuthorId = 7;
    comment.Attachments = std::vector<Services::CommentAttachment>{
        {"report.pdf", "application/pdf", peer.BaseUrl() + "/files/1", {}},
        {"far.png", "image/png", "http://images.example/far.png", {}}};
    // The comment goes directly to the page without a server round trip, so any recorded request
    // would come from the page trying to load a file.
    page.AddTicketCell(comment);
    auto rows = RowsOf(page);
    // The PDF gets no row, which leaves the text and far.png.
    ASSERT_EQ(rows.size(), 2u);  // the message and one image row
    auto* cell = rows[1]->GetComponent<SupportChatAttachmentCell>();
    ASSERT_NE(cell, nullptr);
    screen.Seconds(0.5);
    // Plain http to another machine is never fetched: the row gives up without a request.
    EXPECT_FALSE(cell->image->node().activeSelf());
    EXPECT_FALSE(cell->loadingSpinner->node().activeSelf());
    EXPECT_TRUE(peer.Requests().empty());
    // A tap on a row whose image failed opens nothing.
    ASSERT_TRUE(screen.Tap(cell->node()));
    screen.Frames(2);
    EXPECT_EQ(PreviewLayer(), nullptr);
}

TEST_F(ChatTest, MessagesShowTheAgentIconOnlyForAgentsAndArabicIsRightAligned) {
    SupportChatView& page = NewChat();
    // Any author that isn't a known agent counts as the player, both 12345 and 0. The fixture
    // registers the double's agent id as the only agent. The last text ends in Latin letters and
    // is still expected on the right.
    const struct {
        std::int64_t author;
        const char* body;
        bool agent;
        bool right;
    } cases[] = {{peer.AgentId(), "Hello, how can we help?", true, false},
                 {12345, "My own message", false, false},
                 {0, "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 bonjour", false, true}};
    for (const auto& c : cases) {
        Services::Comment comment;
        comment.AuthorId = c.author;
        comment.Body = c.body;
        page.AddTicketCell(comment);
        // Each comment here has text and no attachment, so the last row is the message just added.
        auto* cell = RowsOf(page).back()->GetComponent<SupportChatCell>();
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->agentIcon->node().activeSelf(), c.agent) << c.body;
        EXPECT_EQ(cell->playerAvatar->node().activeSelf(), !c.agent) << c.body;
        EXPECT_EQ(cell->messageLabel->horizontalAlignment == Engine::HorizontalAlignment::Right, c.right) << c.body;
    }
}

// The smaller of the two ratios sets the scale. A 1000 × 2000 picture on 1080 × 1920 gives
// min(1.08, 0.96) = 0.96, so 960 × 1920. A 1000 × 1000 picture on 1920 × 1080 is enlarged by 1.08.
TEST(SupportPreview, FitsTheScreenAsTheTwoExamplesShow) {
    const struct {
        Engine::Vec2 screen, texture, expected;
    } cases[] = {{{1080, 1920}, {1000, 2000}, {960, 1920}}, {{1080, 1920}, {2000, 1000}, {1080, 540}},
                 {{1920, 1080}, {1000, 1000}, {1080, 1080}}};
    for (const auto& c : cases) {
        const Engine::Vec2 size = SupportChatAttachmentCell::PreviewSize(c.screen, c.texture);
        EXPECT_FLOAT_EQ(size.x, c.expected.x);
        EXPECT_FLOAT_EQ(size.y, c.expected.y);
    }
}

TEST_F(ChatTest, ATapOnAShownImageOpensThePreviewAndATapAnywhereClosesIt) {
    SupportChatView& page = NewChat();
    Type(page, "With a picture");
    // The path goes straight to the handler, since the picker itself is covered by other tests.
    page.OnAttachImagePicked(Picture("tall.png", 100, 200));
    ASSERT_TRUE(Send(page));
    screen.Seconds(1);
    auto* cell = RowsOf(page).back()->GetComponent<SupportChatAttachmentCell>();
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(screen.Tap(cell->node()));
    screen.Seconds(0.5);
    Engine::Node* layer = PreviewLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetComponent<Engine::Canvas>()->sortingOrder, 32767);
    EXPECT_NEAR(layer->GetComponent<Engine::Image>()->color.a, 0.5f, 1e-3);
    Engine::Node* copy = layer->Find("Image");
    ASSERT_NE(copy, nullptr);
    // The 100 × 200 picture is scaled by 1080 / 200 = 5.4, which makes it 540 wide.
    EXPECT_NEAR(copy->rect().sizeDelta().y, 1080, 0.5);  // full height of the reference canvas
    EXPECT_NEAR(copy->rect().sizeDelta().x, 540, 0.5);
    // A bare screen point is tapped and not a node, because closing must not depend on hitting the
    // picture.
    screen.TapAt({100, 100});
    screen.Frames(2);
    EXPECT_EQ(PreviewLayer(), nullptr);
}

TEST_F(ChatTest, TheComplaintPopupHasItsOwnImageCacheFromTheStart) {
    auto& popup = scene->ShowPopup(Template<SupportChatPopup>(SupportTemplates::kChatPopup));
    screen.Seconds(0.5);
    ASSERT_NE(popup.textureLoader(), nullptr);
    // No loader and no new-ticket call come from the test, so the popup must have prepared its
    // page by itself.
    AttachThroughPicker(*popup.supportChatView, Picture("c.png", 30, 30));
    EXPECT_EQ(popup.supportChatView->AttachedTextures().size(), 1u);
    Type(*popup.supportChatView, "Low rating because the bots cheat");
    ASSERT_TRUE(Send(*popup.supportChatView));
    EXPECT_TRUE(popup.supportChatView->ticket());
    ASSERT_TRUE(screen.Tap(popup.backButton->node()));
    screen.Seconds(1);
    // Going back must remove the popup from the world, not just hide it behind the scene.
    EXPECT_EQ(world.FindFirst<SupportChatPopup>(), nullptr);
}

}  // namespace
