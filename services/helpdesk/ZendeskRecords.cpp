/*
 * Fills plain structs from parsed JSON. Each ReadRecord() names the keys of one record and passes
 * its fields to Read(), ReadList() or ReadOptional(), which find the value through Member() and
 * convert it by the field's type; the last two call ReadRecord() again for nested records. Errors
 * travel up as exceptions and may leave the record partly filled.
 */
#include "services/helpdesk/ZendeskRecords.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace Services {

namespace {
using nlohmann::json;

// Lengths are compared first so that std::equal cannot run past b. The casts matter because
// std::tolower is undefined for negative char values.
bool SameNoCase(const std::string& a, const char* b) {
    std::size_t n = std::char_traits<char>::length(b);
    return a.size() == n && std::equal(a.begin(), a.end(), b, [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The member of that name (exact first, then without regard to case); null members count as absent.
const json* Member(const json& j, const char* key) {
    if (!j.is_object()) throw std::invalid_argument("expected a JSON object");
    // An exact key that holds null ends the search, even if another spelling of it has a value.
    if (auto it = j.find(key); it != j.end()) return it->is_null() ? nullptr : &*it;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (SameNoCase(it.key(), key)) return it->is_null() ? nullptr : &it.value();
    return nullptr;
}

void Read(const json& j, const char* key, std::string& out) {
    if (auto* m = Member(j, key)) out = m->get<std::string>();
}
void Read(const json& j, const char* key, std::int64_t& out) {
    if (auto* m = Member(j, key)) out = Core::ReadJsonInteger<std::int64_t>(*m);
}
void Read(const json& j, const char* key, std::int32_t& out) {
    if (auto* m = Member(j, key)) out = Core::ReadJsonInteger<std::int32_t>(*m);
}
void Read(const json& j, const char* key, bool& out) {
    if (auto* m = Member(j, key)) out = m->get<bool>();
}
void Read(const json& j, const char* key, std::optional<std::int64_t>& out) {
    if (auto* m = Member(j, key)) out = Core::ReadJsonInteger<std::int64_t>(*m);
}
// Absent and null leave the field empty, but text that does not parse throws, so a bad date is not
// mistaken for a missing one.
void Read(const json& j, const char* key, std::optional<DateTimeOffset>& out) {
    auto* m = Member(j, key);
    if (!m) return;
    auto parsed = Core::ParseIso8601(m->get<std::string>());
    if (!parsed) throw std::invalid_argument(std::string("\"") + key + "\" is not an ISO 8601 date-time");
    out = DateTimeOffset{parsed->utc, parsed->offsetMinutes};
}
void Read(const json& j, const char* key, std::vector<std::string>& out) {
    if (auto* m = Member(j, key)) out = m->get<std::vector<std::string>>();
}
template <class T>
void ReadList(const json& j, const char* key, std::vector<T>& out) {
    auto* m = Member(j, key);
    if (!m) return;
    if (!m->is_array()) throw std::invalid_argument(std::string("\"") + key + "\" is not an array");
    // A present array replaces earlier contents. An item that throws leaves the items read before
    // it in the list.
    out.clear();
    for (auto& item : *m) {
        T value{};
        ReadRecord(item, value);
        out.push_back(std::move(value));
    }
}
// The record is built aside and moved in at the end, so out is unchanged if reading throws.
template <class T>
void ReadOptional(const json& j, const char* key, std::optional<T>& out) {
    auto* m = Member(j, key);
    if (!m) return;
    T value{};
    ReadRecord(*m, value);
    out = std::move(value);
}
}  // namespace

void ReadRecord(const json& j, Ticket& v) {
    Read(j, "url", v.Url);
    Read(j, "id", v.Id);
    Read(j, "created_at", v.CreatedAt);
    Read(j, "updated_at", v.UpdatedAt);
    Read(j, "subject", v.Subject);
    Read(j, "status", v.Status);
    Read(j, "recipient", v.Recipient);
    Read(j, "requester_id", v.RequesterId);
    Read(j, "submitter_id", v.SubmitterId);
    Read(j, "assignee_id", v.AssigneeId);
    Read(j, "has_incidents", v.HasIncidents);
    Read(j, "tags", v.Tags);
}

void ReadRecord(const json& j, CommentAttachment& v) {
    Read(j, "file_name", v.FileName);
    Read(j, "content_type", v.AttachmentType);
    Read(j, "content_url", v.FileUrl);
    // Recursive: each thumbnail is read as a full attachment and may have thumbnails of its own.
    ReadList(j, "thumbnails", v.thumbnails);
}

void ReadRecord(const json& j, Comment& v) {
    Read(j, "id", v.Id);
    Read(j, "public", v.Public);
    Read(j, "body", v.Body);
    Read(j, "uploads", v.Uploads);
    // Keeps "no list" apart from "empty list": a missing or null key leaves the optional empty,
    // while [] gives a present vector of size zero.
    if (Member(j, "attachments")) {
        v.Attachments.emplace();
        ReadList(j, "attachments", *v.Attachments);
    }
    Read(j, "author_id", v.AuthorId);
    Read(j, "html_body", v.HtmlBody);
    Read(j, "created_at", v.CreatedAt);
}

void ReadRecord(const json& j, AttachmentUpload& v) {
    Read(j, "token", v.Token);
    Read(j, "expires_at", v.ExpiresAt);
    ReadList(j, "attachments", v.Attachments);
    ReadOptional(j, "attachment", v.Attachment);
}

void ReadRecord(const json& j, JsonTicket& v) { ReadOptional(j, "ticket", v.ticket); }
void ReadRecord(const json& j, Upload& v) { ReadOptional(j, "upload", v.Attachment); }
void ReadRecord(const json& j, CommentResults& v) { ReadList(j, "comments", v.comments); }

// error and description are kept as raw JSON, so any shape is accepted; when absent they stay JSON
// null.
void ReadRecord(const json& j, SearchResults<Ticket>& v) {
    ReadList(j, "results", v.Results);
    if (auto* m = Member(j, "error")) v.Error = *m;
    if (auto* m = Member(j, "description")) v.Description = *m;
}

void ReadRecord(const json& j, User& v) {
    Read(j, "name", v.Name);
    Read(j, "email", v.Email);
    Read(j, "id", v.Id);
}

void ReadRecord(const json& j, Users& v) {
    ReadList(j, "users", v.users);
    Read(j, "count", v.count);
}

// Reads no fields, but an answer that is an array or a bare value is still rejected.
void ReadRecord(const json& j, Success&) {
    if (!j.is_object()) throw std::invalid_argument("expected a JSON object");
}

}  // namespace Services
