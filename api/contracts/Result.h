#pragma once
// The value-or-error result of every web-API call. Web calls never throw for server or network
// failures; reading the wrong side of a result is a programming error and throws.
#include <any>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace API::Contracts {

// Thrown when a result is read on the side it does not hold.
class InvalidOperationException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The value side of an operation without payload.
struct Success {
    friend bool operator==(Success, Success) { return true; }
};
// The error side of get-one reads: every failed answer is reported as NotFound.
struct NotFound {
    friend bool operator==(NotFound, NotFound) { return true; }
};
// An empty value; declared with the others, no operation uses it.
struct None {
    friend bool operator==(None, None) { return true; }
};

// The type-erased view of a result. None of its operations checks the side.
class IResultBase {
public:
    virtual ~IResultBase() = default;
    virtual bool IsSuccess() const = 0;
    virtual bool IsError() const = 0;
    virtual std::any GetValue() const = 0;
    virtual std::any GetError() const = 0;
};

template <class TValue, class TError>
class Result final : public IResultBase {
public:
    // A result left at its default counts as a failure whose error is empty.
    Result() = default;

    // A value converts into a success and an error into a failure; where one text converts to both
    // (or the types are the same) the caller says which with Success or Failure.
    template <class U>
        requires(!std::is_same_v<std::decay_t<U>, Result> && std::is_convertible_v<U, TValue> &&
                 !std::is_convertible_v<U, TError>)
    Result(U&& value) : value_(std::forward<U>(value)), isSuccess_(true) {}  // NOLINT(google-explicit-constructor)
    // The extra parameter keeps the two templates apart when TValue and TError are one type (clang
    // otherwise takes them for one constructor declared twice).
    template <class U, class = void>
        requires(!std::is_same_v<std::decay_t<U>, Result> && std::is_convertible_v<U, TError> &&
                 !std::is_convertible_v<U, TValue>)
    Result(U&& error) : error_(std::forward<U>(error)) {}  // NOLINT(google-explicit-constructor)

    static Result Success(TValue value) {
        Result r;
        r.value_ = std::move(value);
        r.isSuccess_ = true;
        return r;
    }
    static Result Failure(TError error) {
        Result r;
        r.error_ = std::move(error);
        return r;
    }

    bool IsSuccess() const override { return isSuccess_; }
    bool IsError() const override { return !isSuccess_; }

    const TValue& Value() const {
        if (!isSuccess_) throw InvalidOperationException("Result is not successful");
        return value_;
    }
    const TError& Error() const {
        if (isSuccess_) throw InvalidOperationException("Result is not failure");
        return error_;
    }

    // The stored sides without checks (a failure's value and a success's error are the defaults).
    const TValue& value() const { return value_; }
    const TError& error() const { return error_; }

    std::any GetValue() const override { return value_; }
    std::any GetError() const override { return error_; }

private:
    TValue value_{};
    TError error_{};
    bool isSuccess_ = false;
};

// Marks a value as an error.
template <class T>
struct Error {
    T Value{};
};

namespace ResultExtensions {

template <class TValue, class TError, class F>
auto Bind(const Result<TValue, TError>& result, F&& bind) -> decltype(bind(result.Value())) {
    using R = decltype(bind(result.Value()));
    if (result.IsSuccess()) return bind(result.Value());
    return R::Failure(result.error());
}

template <class TValue, class TError, class F>
auto Map(const Result<TValue, TError>& result, F&& map) {
    using TNew = std::decay_t<decltype(map(result.Value()))>;
    if (result.IsSuccess()) return Result<TNew, TError>::Success(map(result.Value()));
    return Result<TNew, TError>::Failure(result.error());
}

template <class TValue, class TError, class F>
auto MapError(const Result<TValue, TError>& result, F&& map) {
    using TNewError = std::decay_t<decltype(map(result.error()))>;
    if (result.IsSuccess()) return Result<TValue, TNewError>::Success(result.value());
    return Result<TValue, TNewError>::Failure(map(result.error()));
}

template <class TValue, class TError, class FS, class FE>
auto Match(const Result<TValue, TError>& result, FS&& success, FE&& error) {
    if (result.IsSuccess()) return success(result.value());
    return error(result.error());
}

}  // namespace ResultExtensions

}  // namespace API::Contracts
