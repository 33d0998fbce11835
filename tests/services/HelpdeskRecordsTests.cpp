/*
 * Feeds hand-written JSON to ParseRecord and checks the typed records, then checks the paths and
 * queries that ZendeskUrls and ZendeskSearchQuery build. No service or network is involved.
 */
#include <gtest/gtest.h>

#include "services/helpdesk/ZendeskService.h"

namespace {
using namespace Services;

TEST(HelpdeskRecords, TicketReadsKeysWithoutRegardToCaseAndNullsAsAbsent) {
    // assignee_id is null and updated_at is not there at all; both come out as no value. The
    // +03:00 offset is kept as 180 minutes while the time itself is turned into UTC, 13:05:09
    // becoming 10:05:09.
    auto ticket = ParseRecord<JsonTicket>(R"({"ticket":{"ID":77,"subject":"Hi","Status":"open","requester_id":5,
        "assignee_id":null,"created_at":"2026-01-31T13:05:09+03:00","tags":["a","b"],"unknown":{"x":1}}})");
    ASSERT_TRUE(ticket.ticket);
    EXPECT_EQ(ticket.ticket->Id, 77);
    EXPECT_EQ(ticket.ticket->Status, "open");
    EXPECT_EQ(ticket.ticket->RequesterId, 5);
    EXPECT_FALSE(ticket.ticket->AssigneeId);
    EXPECT_FALSE(ticket.ticket->UpdatedAt);
    ASSERT_TRUE(ticket.ticket->CreatedAt);
    EXPECT_EQ(ticket.ticket->CreatedAt->offsetMinutes, 180);
    EXPECT_EQ(Core::FormatIso8601Utc(ticket.ticket->CreatedAt->utc, 0), "2026-01-31T10:05:09Z");
    EXPECT_EQ(ticket.ticket->Tags, (std::vector<std::string>{"a", "b"}));
}

TEST(HelpdeskRecords, UploadTokenSitsUnderUpload) {
    auto upload = ParseRecord<Upload>(R"({"upload":{"token":"t1","expires_at":"2026-02-03T13:05:09Z",
        "attachments":[{"file_name":"a.png"}],"attachment":{"file_name":"a.png","content_type":"image/png",
        "content_url":"http://127.0.0.1/files/0","thumbnails":[]}}})");
    ASSERT_TRUE(upload.Attachment);
    // Token belongs to the object under upload, and the file's own details sit one level deeper,
    // under attachment.
    EXPECT_EQ(upload.Attachment->Token, "t1");
    ASSERT_TRUE(upload.Attachment->Attachment);
    EXPECT_EQ(upload.Attachment->Attachment->AttachmentType, "image/png");
}

TEST(HelpdeskRecords, EmptyAttachmentsStayAnEmptyList) {
    auto comments = ParseRecord<CommentResults>(
        R"({"comments":[{"id":1,"body":"a","attachments":[]},{"id":2,"body":"b"}]})");
    ASSERT_EQ(comments.comments.size(), 2u);
    ASSERT_TRUE(comments.comments[0].Attachments);
    EXPECT_TRUE(comments.comments[0].Attachments->empty());
    EXPECT_FALSE(comments.comments[1].Attachments);
}

TEST(HelpdeskRecords, MalformedAnswersAreReadingErrors) {
    for (const char* text : {"", "not json", R"({"ticket":{"id":"seven"}})", R"({"ticket":{"created_at":"yesterday"}})",
                             R"({"comments":{"id":1}})", "[]"}) {
        // Each text is read as a ticket first. When that works but finds no ticket, as with the
        // comments object, the second read must throw, because comments has to be a list.
        EXPECT_ANY_THROW(ParseRecord<JsonTicket>(text).ticket.has_value() || ParseRecord<CommentResults>(text).comments.empty())
            << text;
    }
    auto search = ParseRecord<SearchResults<Ticket>>(R"({"results":[],"error":"x","description":{"a":1}})");
    EXPECT_EQ(search.Error, "x");
}

TEST(HelpdeskUrls, ValuesArePercentEncoded) {
    EXPECT_EQ(ZendeskUrls::UploadsApi("Attachment.png"), "/api/v2/uploads.json?filename=Attachment.png");
    EXPECT_EQ(ZendeskUrls::UploadsApi("a b&c=d.db"), "/api/v2/uploads.json?filename=a%20b%26c%3Dd.db");
    EXPECT_EQ(ZendeskUrls::TicketApi(12), "/api/v2/tickets/12.json");
    EXPECT_EQ(ZendeskUrls::TicketComments(12), "/api/v2/tickets/12/comments.json");
    EXPECT_EQ(ZendeskUrls::UsersSearchApi("a+b@x.y"), "/api/v2/users/search.json?query=a%2Bb%40x.y");
    // The + signs between terms are separators, so a plus in the address has to become %2B.
    // WithApp lowers Zorva to zorva and puts the term in quotes; Not puts a minus in front.
    auto query = ZendeskSearchQuery::Ticket("a+b&c@x.y");
    query.WithApp("Zorva").WithStatus(ZendeskTicketStatus::Closed, ZendeskSearchOperator::Not);
    EXPECT_EQ(query.ToString(), "type%3Aticket+requester%3Aa%2Bb%26c%40x.y+%22app%3Azorva%22+-status%3Aclosed");
}

}  // namespace
