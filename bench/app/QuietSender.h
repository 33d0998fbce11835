#pragma once
// An analytics and ads sender that answers every request at once, so the benches time only the game.
#include "services/net/HttpSender.h"

class QuietSender final : public Services::IHttpSender {
public:
    Core::Task<Services::HttpResult> SendAsync(Services::HttpRequestData) override { co_return Services::HttpResult{200, "{}", ""}; }
    Services::HttpResult SendBlocking(Services::HttpRequestData, double) override { return {200, "{}", ""}; }
};
