#pragma once
// The adapter the pipeline makes on its first request when none was set: the engine's HTTP service
// where the build has one, else an adapter whose sends fail (reported as NotConnected).
#include <memory>

#include "api/client/HttpTransport.h"

namespace API::Client {
std::shared_ptr<IHttpClient> MakeDefaultHttpClientAdapter();
}
