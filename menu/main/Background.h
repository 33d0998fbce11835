#pragma once
// Background requests whose outcome no screen shows: run to their end, a failure logged.
#include <string>
#include <utility>

#include "core/Log.h"
#include "core/Task.h"

namespace Velmo::Frontend::Background {

template <class R>
Core::Task<void> LogIfFailed(Core::Task<R> task, std::string what) {
    auto result = co_await task;
    if (result.IsError()) {
        const auto& error = result.Error();
        Core::Log::Warning(what + " failed" + (error ? ": " + error->ToString() : std::string()));
    }
}

template <class R>
void Run(Core::Task<R>&& task, std::string what) {
    std::string context = what;
    Core::FireAndForget(LogIfFailed(std::move(task), std::move(what)), std::move(context));
}

}  // namespace Velmo::Frontend::Background
