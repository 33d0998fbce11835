#pragma once
// The records the help-desk client reads from the help desk's JSON answers. Keys are matched without
// regard to case; a missing key or null leaves the default (optional fields absent); unknown keys are
// ignored; a value of the wrong kind is a reading error. Never written back as JSON.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/NSJson.h"
#include "core/TimeUtil.h"

namespace Services {

// An ISO 8601 date-time with the offset it was written in.
struct DateTimeOffset {
    Core::UtcTime utc;
    int offsetMinutes = 0;
    bool operator==(const DateTimeOffset&) const = default;
};

struct Ticket {
    std::string Url;
    std::int64_t Id = 0;
    std::optional<DateTimeOffset> CreatedAt;
    std::optional<DateTimeOffset> UpdatedAt;
    std::string Subject;
    std::string Status;
    std::string Recipient;
    std::int64_t RequesterId = 0;
    std::int64_t SubmitterId = 0;
    std::optional<std::int64_t> AssigneeId;
    bool HasIncidents = false;
    std::vector<std::string> Tags;
};

struct CommentAttachment {
    std::string FileName;
    std::string AttachmentType;
    std::string FileUrl;
    std::vector<CommentAttachment> thumbnails;
};

struct Comment {
    std::int64_t Id = 0;
    bool Public = false;
    std::string Body;
    std::vector<std::string> Uploads;
    std::optional<std::vector<CommentAttachment>> Attachments;  // none for a comment made on the device
    std::int64_t AuthorId = 0;
    std::string HtmlBody;
    std::optional<DateTimeOffset> CreatedAt;
    // Images attached on the device to a comment just sent (never in JSON); the chat's textures.
    std::vector<std::vector<std::uint8_t>> img;
};

struct AttachmentUpload {
    std::string Token;
    std::optional<DateTimeOffset> ExpiresAt;
    std::vector<CommentAttachment> Attachments;
    std::optional<CommentAttachment> Attachment;
};

struct JsonTicket {
    std::optional<Ticket> ticket;
};

struct Upload {
    std::optional<AttachmentUpload> Attachment;  // "upload"
};

struct CommentResults {
    std::vector<Comment> comments;
};

template <class T>
struct SearchResults {
    std::vector<T> Results;
    nlohmann::json Error;
    nlohmann::json Description;
};

struct User {
    std::string Name;
    std::string Email;
    std::int64_t Id = 0;
};

struct Users {
    std::vector<User> users;
    std::int32_t count = 0;
};

// The empty answer marker of requests whose answer is not read.
struct Success {};

// Readers (throw nlohmann::json::exception, Core::JsonException or std::invalid_argument on a malformed answer).
void ReadRecord(const nlohmann::json& j, Ticket& v);
void ReadRecord(const nlohmann::json& j, CommentAttachment& v);
void ReadRecord(const nlohmann::json& j, Comment& v);
void ReadRecord(const nlohmann::json& j, AttachmentUpload& v);
void ReadRecord(const nlohmann::json& j, JsonTicket& v);
void ReadRecord(const nlohmann::json& j, Upload& v);
void ReadRecord(const nlohmann::json& j, CommentResults& v);
void ReadRecord(const nlohmann::json& j, SearchResults<Ticket>& v);
void ReadRecord(const nlohmann::json& j, User& v);
void ReadRecord(const nlohmann::json& j, Users& v);
void ReadRecord(const nlohmann::json& j, Success& v);

// Parses an answer's text into a T.
template <class T>
T ParseRecord(const std::string& text) {
    T value{};
    ReadRecord(Core::ParseJsonDocument<nlohmann::json>(text), value);
    return value;
}

}  // namespace Services
