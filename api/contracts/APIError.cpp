#include "api/contracts/APIError.h"

namespace API::Contracts {

std::shared_ptr<const APIValidationError> APIError::GetValidationError() const {
    auto* self = dynamic_cast<const APIValidationError*>(this);
    if (!self) return nullptr;
    if (auto owner = weak_from_this().lock()) return std::dynamic_pointer_cast<const APIValidationError>(owner);
    // Not held by a shared pointer (a local object): a non-owning view of it.
    return std::shared_ptr<const APIValidationError>(std::shared_ptr<const void>(), self);
}

std::string APIError::ToString() const {
    return "[API Error - " + Core::EnumNameOrNumber(errorType()) + "] " + message();
}

std::string APIValidationError::ToString() const {
    std::string text = APIError::ToString() + "\n";
    for (const auto& [path, messages] : validationErrors) {
        text += path + "\n";
        for (const auto& m : messages) text += "   " + m + "\n";
    }
    return text;
}

std::string APIValidationError::FieldPath(const std::string& root, const std::string& property,
                                          const std::string& postfix) {
    return (root.empty() ? std::string() : root + ".") + property + postfix;
}

bool APIValidationError::HasValidationErrors(const std::string& root, const std::string& property,
                                             const std::string& postfix) const {
    const std::string path = FieldPath(root, property, postfix);
    for (const auto& entry : validationErrors)
        if (entry.first == path) return true;
    return false;
}

std::vector<std::string> APIValidationError::GetValidationErrors(const std::string& root, const std::string& property,
                                                                 const std::string& postfix) const {
    const std::string path = FieldPath(root, property, postfix);
    std::vector<std::string> out;
    for (const auto& [key, messages] : validationErrors)
        if (key == path) out.insert(out.end(), messages.begin(), messages.end());
    return out;
}

void ReadValidationErrors(const Core::Json& j, ValidationErrorMap& out) {
    out.clear();
    if (j.is_null()) return;
    Core::NSJson::ExpectObject(j, "validationErrors");
    for (const auto& [key, value] : j.items()) {
        std::vector<std::string> messages;
        if (!value.is_null()) messages = value.get<std::vector<std::string>>();
        out.emplace_back(key, std::move(messages));
    }
}

Core::Json WriteValidationErrors(const ValidationErrorMap& map) {
    Core::Json j = Core::Json::object();
    for (const auto& [key, messages] : map) j[key] = messages;
    return j;
}

void from_json(const Core::Json& j, APIError& e) {
    Core::NSJson::ExpectObject(j, "APIError");
    APIErrorType type = APIErrorType::UnknownError;
    Core::NSJson::ReadMember(j, "errorType", type);
    e.SetErrorType(type);
    std::optional<std::string> message;
    Core::NSJson::ReadMember(j, "message", message);
    e.SetMessage(message.value_or(""));
}

void to_json(Core::Json& j, const APIError& e) {
    j = Core::Json::object();
    j["errorType"] = e.errorType();
    j["message"] = e.message();
}

void from_json(const Core::Json& j, APIValidationError& e) {
    from_json(j, static_cast<APIError&>(e));
    auto it = j.find("validationErrors");
    if (it != j.end()) ReadValidationErrors(*it, e.validationErrors);
}

void to_json(Core::Json& j, const APIValidationError& e) {
    to_json(j, static_cast<const APIError&>(e));
    j["validationErrors"] = WriteValidationErrors(e.validationErrors);
}

}  // namespace API::Contracts
