/*
 * Adds entries to the database and deletes the oldest once a limit is passed. The AddEvent and
 * AddErrorEvent variants build an entry and end in the first AddEvent(), which inserts, updates a
 * cached count and prunes, so the table is not counted on every insert.
 */
#include "services/diagnostics/DiagnosticsService.h"

namespace Services {

DiagnosticsService::DiagnosticsService(DiagnosticsDatabase& diagDatabase, std::int32_t maxEventsInDb)
    : db_(diagDatabase), maxEventsInDb_(maxEventsInDb) {
    db_.EnsureTimeIndex();
}

void DiagnosticsService::AddEvent(DiagnosticEvent& ev, bool checkpoint) {
    // Counted before the insert; counting after it and then adding one would count the new row
    // twice.
    if (!lastCount_) lastCount_ = db_.Count();
    if (!db_.Insert(ev)) return;
    if (lastCount_) ++*lastCount_;
    Prune();
    if (checkpoint) Checkpoint();
}

void DiagnosticsService::AddEvent(std::string key, std::string value, std::optional<std::string> message) {
    auto entry = KeyValueDiagnosticEvent::Create(std::move(key), std::move(value), std::move(message));
    AddEvent(entry, false);
}

void DiagnosticsService::AddErrorEvent(std::string_view message, bool isValidationError, bool ignoreIfValidationError) {
    if (isValidationError && ignoreIfValidationError) return;
    auto entry = ErrorEvent::Create("API Error", std::string(message), ErrorEvent::ErrorSource::APIClient);
    AddEvent(entry, false);
}

void DiagnosticsService::AddTypedErrorEvent(const std::string& typeName, const std::string& memberText) {
    auto entry = ErrorEvent::Create("API Error", typeName + "." + memberText, ErrorEvent::ErrorSource::APIClient);
    AddEvent(entry, false);
}

// With a limit of 5000 and a count of 5003, the three oldest go and the count returns to 5000. An
// unknown count is queried again here.
void DiagnosticsService::Prune() {
    if (!lastCount_) lastCount_ = db_.Count();
    if (!lastCount_) return;
    std::int64_t excess = *lastCount_ - maxEventsInDb_;
    if (excess < 1) return;
    auto ids = db_.OldestIds(excess);
    std::int64_t deleted = db_.DeleteMany(ids);
    // Only what really went is subtracted, so a failed delete is retried by the next insert.
    *lastCount_ -= deleted;
}

DiagnosticEventCursor DiagnosticsService::GetRecentEvents(std::int32_t count) { return db_.Newest(count); }

std::int64_t DiagnosticsService::GetEventCount() { return db_.Count().value_or(-1); }

void DiagnosticsService::Checkpoint() { db_.Checkpoint(); }

// Later calls can reopen the database.
void DiagnosticsService::Dispose() { db_.Close(); }

}  // namespace Services
