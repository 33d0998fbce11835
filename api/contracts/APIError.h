#pragma once
// The error side of web-API results: a plain error with a kind and a message, fixed-kind errors made
// from HTTP statuses, validation errors with per-field messages, and errors that carry an endpoint's
// own error enumeration. Errors are shared by reference and not changed once handed to a caller.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "api/contracts/Result.h"
#include "core/NSJson.h"

namespace API::Contracts {

enum class APIErrorType : std::int32_t {
    NotConnected = 0,
    BadGateway = 1,
    NotFound = 2,
    ObjectAlreadyExists = 3,
    ValidationError = 4,
    Unauthorized = 5,
    EnumError = 6,
    UnknownError = 7,
};
NSJSON_ENUM(APIErrorType, NotConnected, BadGateway, NotFound, ObjectAlreadyExists, ValidationError, Unauthorized,
            EnumError, UnknownError)

class APIValidationError;

class APIError : public std::enable_shared_from_this<APIError> {
public:
    APIError() = default;
    explicit APIError(std::string message) : message_(std::move(message)) {}
    virtual ~APIError() = default;

    virtual APIErrorType errorType() const { return errorType_; }
    virtual void SetErrorType(APIErrorType type) { errorType_ = type; }
    virtual std::string message() const { return message_; }
    virtual void SetMessage(std::string message) { message_ = std::move(message); }
    // The error itself when it is a validation error; APIErrorOf returns its own member instead.
    virtual std::shared_ptr<const APIValidationError> GetValidationError() const;
    // "[API Error - {kind}] {message}".
    virtual std::string ToString() const;

private:
    APIErrorType errorType_ = APIErrorType::UnknownError;
    std::string message_;
};

using APIErrorPtr = std::shared_ptr<APIError>;

// A fixed-kind error: its kind cannot be changed and its message is the kind's name.
template <APIErrorType Kind>
class FixedKindError : public APIError {
public:
    APIErrorType errorType() const override { return Kind; }
    void SetErrorType(APIErrorType) override {}
    std::string message() const override { return std::string(*Core::EnumName(Kind)); }
};

class NotConnectedError final : public FixedKindError<APIErrorType::NotConnected> {};
class BadGatewayError final : public FixedKindError<APIErrorType::BadGateway> {};
class NotFoundError final : public FixedKindError<APIErrorType::NotFound> {};
class ObjectAlreadyExistsError final : public FixedKindError<APIErrorType::ObjectAlreadyExists> {};
class UnauthorizedError final : public FixedKindError<APIErrorType::Unauthorized> {};

// Field path -> messages, in the order the server gave them.
using ValidationErrorMap = std::vector<std::pair<std::string, std::vector<std::string>>>;

class APIValidationError : public APIError {
public:
    APIValidationError() = default;
    explicit APIValidationError(ValidationErrorMap errors) : validationErrors(std::move(errors)) {}

    APIErrorType errorType() const override { return APIErrorType::ValidationError; }
    void SetErrorType(APIErrorType) override {}
    std::string message() const override { return "Validation error"; }
    std::string ToString() const override;

    // rootJsonPath + "." (when given) + propertyName + postfixJsonPath (when given).
    static std::string FieldPath(const std::string& rootJsonPath, const std::string& propertyName,
                                 const std::string& postfixJsonPath = {});
    bool HasValidationErrors(const std::string& rootJsonPath, const std::string& propertyName,
                             const std::string& postfixJsonPath = {}) const;
    std::vector<std::string> GetValidationErrors(const std::string& rootJsonPath, const std::string& propertyName,
                                                 const std::string& postfixJsonPath = {}) const;

    ValidationErrorMap validationErrors;
};

// The part of an enumeration-carrying error that does not depend on the enumeration.
class APIErrorOfBase : public APIError {
public:
    APIErrorOfBase() = default;
    APIErrorType errorType() const override { return ownType_; }
    void SetErrorType(APIErrorType type) override { ownType_ = type; }
    std::shared_ptr<const APIValidationError> GetValidationError() const override { return validationError; }
    // The kind's name alone ("EnumError", "NotConnected").
    std::string ToString() const override { return std::string(*Core::EnumName(errorType())); }
    // True for a basic failure (no answer, 401, 404, 502, validation, unknown), not an endpoint value.
    bool IsBasicAPIError() const { return errorType() != APIErrorType::EnumError; }
    // "EnumName.ValueName", the diagnostics form of the endpoint value.
    virtual std::string EnumText() const = 0;

    std::shared_ptr<APIValidationError> validationError;

private:
    APIErrorType ownType_ = APIErrorType::EnumError;
};

// An error that carries an endpoint's own error value (the Part's APIError<TErr>).
template <Core::NamedEnum TErr>
class APIErrorOf final : public APIErrorOfBase {
public:
    APIErrorOf() = default;
    // The implicit conversion of an endpoint value into its error.
    APIErrorOf(TErr value) {  // NOLINT(google-explicit-constructor)
        errorEnum = value;
        SetMessage(Core::EnumNameOrNumber(value));
    }
    static std::shared_ptr<APIErrorOf> FromEnum(TErr value) { return std::make_shared<APIErrorOf>(value); }
    std::string EnumText() const override {
        return Core::Detail::ShortTypeName(typeid(TErr)) + "." + Core::EnumNameOrNumber(errorEnum);
    }

    TErr errorEnum{};
};

template <Core::NamedEnum TErr>
using APIErrorOfPtr = std::shared_ptr<APIErrorOf<TErr>>;

// Results without payload and with a value, over the plain error.
using APIResult = Result<Success, APIErrorPtr>;
template <class T>
using APIResultOf = Result<T, APIErrorPtr>;

// JSON of an error body: {"errorType", "message", "errorEnum", "validationErrors"}.
void from_json(const Core::Json& j, APIError& e);
void to_json(Core::Json& j, const APIError& e);
void from_json(const Core::Json& j, APIValidationError& e);
void to_json(Core::Json& j, const APIValidationError& e);
void ReadValidationErrors(const Core::Json& j, ValidationErrorMap& out);
Core::Json WriteValidationErrors(const ValidationErrorMap& map);

template <Core::NamedEnum TErr>
void from_json(const Core::Json& j, APIErrorOf<TErr>& e) {
    Core::NSJson::ExpectObject(j, "APIError");
    APIErrorType type = APIErrorType::EnumError;
    Core::NSJson::ReadMember(j, "errorType", type);
    e.SetErrorType(type);
    std::optional<std::string> message;
    Core::NSJson::ReadMember(j, "message", message);
    e.SetMessage(message.value_or(""));
    Core::NSJson::ReadMember(j, "errorEnum", e.errorEnum);
}

template <Core::NamedEnum TErr>
void to_json(Core::Json& j, const APIErrorOf<TErr>& e) {
    j = Core::Json::object();
    j["errorType"] = e.errorType();
    j["message"] = e.message();
    j["errorEnum"] = e.errorEnum;
    if (e.validationError) j["validationErrors"] = WriteValidationErrors(e.validationError->validationErrors);
}

}  // namespace API::Contracts
