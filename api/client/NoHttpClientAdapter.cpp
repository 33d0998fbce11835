/*
 * Supplies a default HTTP client whose sends always fail with an exception.
 */
#include <stdexcept>

#include "api/client/DefaultHttpClientAdapter.h"
#include "api/client/ScriptedHttpClient.h"

namespace API::Client {

std::shared_ptr<IHttpClient> MakeDefaultHttpClientAdapter() {
    return std::make_shared<ScriptedHttpClient>([](const ScriptedCall&) -> Core::Task<ScriptedAnswer> {
        throw std::runtime_error("No HTTP service is available in this build.");
        // Never reached, but its co_return makes the lambda a coroutine, so the exception travels
        // through the task.
        co_return ScriptedAnswer{};
    });
}

}  // namespace API::Client
