#pragma once
// Cooperative cancellation. Sources and tokens may be used from any thread; callbacks run on
// the thread that cancels (a callback registered after cancellation runs at once).
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Core {

// The distinct error that ends a cancelled await.
class OperationCanceledException : public std::runtime_error {
public:
    OperationCanceledException() : std::runtime_error("The operation was canceled.") {}
};

namespace detail {
struct CancelState;
}

// Unregisters its callback when destroyed. Move-only.
class CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(std::weak_ptr<detail::CancelState> state, std::uint64_t id)
        : state_(std::move(state)), id_(id) {}
    CancellationRegistration(CancellationRegistration&& o) noexcept : state_(std::move(o.state_)), id_(o.id_) { o.id_ = 0; }
    CancellationRegistration& operator=(CancellationRegistration&& o) noexcept;
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    ~CancellationRegistration() { Dispose(); }
    void Dispose();

private:
    std::weak_ptr<detail::CancelState> state_;
    std::uint64_t id_ = 0;
};

class CancellationToken {
public:
    CancellationToken() = default;  // never cancelled
    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const;
    bool CanBeCanceled() const { return static_cast<bool>(state_); }
    void ThrowIfCancellationRequested() const;
    [[nodiscard]] CancellationRegistration Register(std::function<void()> callback) const;

    bool operator==(const CancellationToken& o) const { return state_ == o.state_; }

private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<detail::CancelState> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::CancelState> state_;
};

class CancellationSource {
public:
    CancellationSource();
    ~CancellationSource();
    CancellationSource(CancellationSource&&) noexcept = default;
    CancellationSource& operator=(CancellationSource&&) noexcept = default;
    CancellationSource(const CancellationSource&) = delete;
    CancellationSource& operator=(const CancellationSource&) = delete;

    // A source cancelled when any of the given tokens is cancelled (or by its own Cancel()).
    static CancellationSource CreateLinked(std::initializer_list<CancellationToken> tokens);
    static CancellationSource CreateLinked(const std::vector<CancellationToken>& tokens);

    CancellationToken Token() const { return CancellationToken(state_); }
    bool IsCancellationRequested() const;
    void Cancel();
    // Cancels after the given seconds on the current loop's scaled clock.
    void CancelAfter(double seconds);

private:
    std::shared_ptr<detail::CancelState> state_;
    std::vector<CancellationRegistration> links_;
};

}  // namespace Core
