// The help desk's JSON answers, read into each record the help-desk client reads.
#include "FuzzInput.h"
#include "services/helpdesk/ZendeskRecords.h"

namespace {
// Each record type gets its own try, so a refusal by one does not keep the input from the types
// after it. An exception of a kind not listed here leaves the function and ends the run as a
// failure.
template <class T>
void Try(const std::string& text) {
    try {
        Services::ParseRecord<T>(text);
    } catch (const nlohmann::json::exception&) {
    } catch (const std::invalid_argument&) {
    } catch (const Core::JsonException&) {
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(Fuzz::Text(data, size));
    Try<Services::JsonTicket>(text);
    Try<Services::Upload>(text);
    Try<Services::CommentResults>(text);
    Try<Services::SearchResults<Services::Ticket>>(text);
    Try<Services::Users>(text);
    Try<Services::User>(text);
    Try<Services::Success>(text);
    return 0;
}
