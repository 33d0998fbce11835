// The back-end double's route bodies: each input is one request body sent over loopback HTTP to a
// route that reads a body, as a signed-in guest and with the match server's key, so the body gets
// past the access checks. The first byte picks the route. Every request must be answered.
#include <httplib.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzInput.h"
#include "core/NSJson.h"
#include "peers/backend/BackendServer.h"

namespace {

constexpr const char* ServerKey = "fuzz-match-server-key";

struct Route {
    const char* method;
    const char* path;
};

constexpr Route Routes[] = {
    {"POST", "/auth/register-email"},
    {"POST", "/auth/login"},
    {"POST", "/auth/login-guest"},
    {"POST", "/auth/upgrade"},
    {"POST", "/auth/delete"},
    {"POST", "/auth/change-password"},
    {"POST", "/auth/changeEmail"},
    {"POST", "/auth/resendConfirmationEmail"},
    {"POST", "/auth/forgot-password"},
    {"POST", "/auth/confirm-reset-password"},
    {"PUT", "/profile/current/update"},
    {"POST", "/wallet/spend/change-username"},
    {"POST", "/store/items/purchase"},
    {"POST", "/store/coins/purchase"},
    {"POST", "/friends/add"},
    {"POST", "/friends/remove"},
    {"POST", "/friends/accept"},
    {"POST", "/reports/user/report"},
    {"POST", "/match-server/session"},
    {"POST", "/match-server/match-progress"},
    {"POST", "/match-server/match-result"},
};

class Double {
public:
    Double() : server_(Options()) {
        const int port = server_.Start(0);
        client_ = std::make_unique<httplib::Client>("127.0.0.1", port);
        client_->set_read_timeout(60, 0);
        client_->set_write_timeout(60, 0);
    }
    ~Double() { server_.Stop(); }

    // A new guest per input: what one body changes stays with its own account.
    std::string NewGuestToken() {
        const Core::Json body = {{"metadata", {{"device", {{"uniqueId", "fuzz-device-" + std::to_string(++guests_)}}}}}};
        auto res = client_->Post("/auth/login-guest", body.dump(), "application/json");
        if (!res || res->status != 200) std::abort();
        return Core::Json::parse(res->body).at("accessToken").at("token").get<std::string>();
    }

    void Send(const Route& route, const std::string& token, const std::string& body) {
        const httplib::Headers headers = {{"Authorization", "Bearer " + token}, {"X-Match-Server-Key", ServerKey}};
        auto res = std::string(route.method) == "PUT" ? client_->Put(route.path, headers, body, "application/json")
                                                      : client_->Post(route.path, headers, body, "application/json");
        if (!res) std::abort();  // the double died, hung or dropped the connection
    }

private:
    static Peers::Backend::BackendOptions Options() {
        Peers::Backend::BackendOptions options;
        options.matchServerKey = ServerKey;
        options.journalBytes = std::size_t{1} << 20;  // a fuzz run sends many bodies; keep little of them
        return options;
    }

    Peers::Backend::BackendServer server_;
    std::unique_ptr<httplib::Client> client_;
    int guests_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static Double backend;
    const Route& route = Routes[data[0] % std::size(Routes)];
    backend.Send(route, backend.NewGuestToken(), std::string(Fuzz::Text(data + 1, size - 1)));
    return 0;
}
