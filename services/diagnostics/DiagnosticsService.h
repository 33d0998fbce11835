#pragma once
// The capped diagnostics log: breadcrumbs and shown errors kept in "events.db", at most
// `maxEventsInDb` entries, the oldest dropped as new ones arrive. Main thread only. A database that
// fails never stops the caller: the failure is logged by the database and the entry dropped.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "services/common/TypeNames.h"
#include "services/diagnostics/DiagnosticsDatabase.h"

namespace Services {

class DiagnosticsService {
public:
    static constexpr std::int32_t DefaultMaxEvents = 5000;

    // `diagDatabase` is shared with its owner (the registry's GameDb) and must outlive the service.
    DiagnosticsService(DiagnosticsDatabase& diagDatabase, std::int32_t maxEventsInDb);
    ~DiagnosticsService() = default;
    DiagnosticsService(const DiagnosticsService&) = delete;
    DiagnosticsService& operator=(const DiagnosticsService&) = delete;

    void AddEvent(DiagnosticEvent& ev, bool checkpoint);
    void AddEvent(std::string key, std::string value, std::optional<std::string> message);
    // The error side of a web-API result: `isValidationError` tells an APIValidationError.
    void AddErrorEvent(std::string_view message, bool isValidationError, bool ignoreIfValidationError);
    // An endpoint's own error enumeration: "{Type}.{member}" (the number when the member has no name).
    template <class TErr>
        requires std::is_enum_v<TErr>
    void AddErrorEvent(TErr errorEnum) {
        AddTypedErrorEvent(BareTypeName<TErr>(), EnumText(errorEnum));
    }

    // A web-API error (API::Contracts::APIError): a validation error is the one whose validation
    // error is itself.
    template <class TError>
        requires requires(const TError& e) {
            e.message();
            e.GetValidationError();
        }
    void AddErrorEvent(const TError& error, bool ignoreIfValidationError) {
        auto validation = error.GetValidationError();
        bool isValidation = validation && static_cast<const void*>(validation.get()) == static_cast<const void*>(&error);
        AddErrorEvent(std::string_view(error.message()), isValidation, ignoreIfValidationError);
    }
    // An error carrying an endpoint's own enumeration (API::Contracts::APIErrorOf<TErr>).
    template <class TError>
        requires requires(const TError& e) { e.EnumText(); }
    void AddErrorEvent(const TError& error) {
        auto entry = ErrorEvent::Create("API Error", error.EnumText(), ErrorEvent::ErrorSource::APIClient);
        AddEvent(entry, false);
    }

    DiagnosticEventCursor GetRecentEvents(std::int32_t count);
    // Counted in the database; -1 when it cannot be counted.
    std::int64_t GetEventCount();
    void Checkpoint();
    void Dispose();

    std::optional<std::int64_t> LastCount() const { return lastCount_; }
    DiagnosticsDatabase& Database() { return db_; }

private:
    void AddTypedErrorEvent(const std::string& typeName, const std::string& memberText);
    void Prune();

    DiagnosticsDatabase& db_;
    std::int32_t maxEventsInDb_;
    std::optional<std::int64_t> lastCount_;
};

}  // namespace Services
