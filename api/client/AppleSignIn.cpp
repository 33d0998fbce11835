#include "api/client/AppleSignIn.h"

#include <memory>

namespace API::Client {

namespace {
std::unique_ptr<AppleSignInManager>& Instance() {
    static std::unique_ptr<AppleSignInManager> instance;
    return instance;
}
}  // namespace

Core::Task<AppleSignInResult> AppleSignInManager::SignInAsync() {
    co_return AppleSignInResult{std::nullopt, UnknownErrorCode};
}

AppleSignInManager& AppleSignInManager::GetInstance() {
    if (!Instance()) Instance() = std::make_unique<AppleSignInManager>();
    return *Instance();
}

void AppleSignInManager::DestroyInstance() { Instance().reset(); }

}  // namespace API::Client
