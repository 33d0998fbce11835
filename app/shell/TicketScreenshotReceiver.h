#pragma once
#include <optional>
#include <string>

namespace Velmo::Frontend {

// The support chat popup takes the screenshot for its next ticket (the ticket screens implement it).
class ITicketScreenshotReceiver {
public:
    virtual ~ITicketScreenshotReceiver() = default;
    virtual void SetTicketScreenshotFromPath(const std::string& path, const std::optional<std::string>& ticketText) = 0;
};

}  // namespace Velmo::Frontend
