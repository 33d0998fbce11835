#pragma once
// The double's state in SQLite: accounts with salted PBKDF2 password hashes, and issued tokens (only
// their SHA-256 is stored) with expiry. Every statement is prepared with bound values. Thread-safe.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "api/contracts/AuthContracts.h"

struct sqlite3;

namespace Peers::Backend {

struct Account {
    std::int32_t id = 0;
    std::optional<std::string> username;
    std::optional<std::string> email;
    bool isGuest = false;
};

class BackendStore {
public:
    // The one connection to the file (busy timeout set), shared with the game store.
    BackendStore(const std::string& path, double accessSeconds, double refreshSeconds, int passwordIterations = 600000);
    ~BackendStore();
    BackendStore(const BackendStore&) = delete;
    BackendStore& operator=(const BackendStore&) = delete;

    // nullopt when the user name or e-mail is taken. Without a password nobody can sign in as it.
    std::optional<std::int32_t> CreateAccount(const std::string& username, const std::string& email,
                                              const std::optional<std::string>& password);
    std::int32_t GuestFor(const std::string& deviceId);
    // The account whose e-mail (or else user name) and password match.
    std::optional<std::int32_t> CheckPassword(const std::string& emailOrEmpty, const std::string& username,
                                              const std::string& password);
    bool UpgradeGuest(std::int32_t userId, const std::string& username, const std::string& email,
                      const std::string& password);
    bool SetPassword(std::int32_t userId, const std::string& password);
    bool SetEmail(std::int32_t userId, const std::string& email);
    // false when the name is taken by another account.
    bool Rename(std::int32_t userId, const std::string& username);
    void DeleteAccount(std::int32_t userId);
    std::optional<Account> Find(std::int32_t userId);
    bool NameOrEmailTaken(const std::string& username, const std::string& email);

    API::Contracts::JwtTokens IssueTokens(std::int32_t userId);
    std::optional<std::int32_t> UserOfAccessToken(const std::string& token);
    // A valid refresh token is used up by the call (tokens rotate).
    std::optional<std::int32_t> ConsumeRefreshToken(const std::string& token);
    // The owner of an issued access token and whether it has expired (defined with its route).
    struct AccessTokenInfo { std::int32_t userId; bool expired; };
    std::optional<AccessTokenInfo> AccessTokenState(const std::string& token);
    // Test hook: every access token issued so far is expired.
    void ExpireAccessTokens();
    // How long a statement waits for another process's lock on the file before it fails.
    void SetBusyTimeout(int milliseconds);
    // Tokens that expired longer ago than this are purged whenever tokens are issued (until then an
    // expired token is still told apart from an unknown one).
    static constexpr std::int64_t ExpiredTokenKeepSeconds = 24 * 3600;

    sqlite3* Connection() { return db_; }
    std::recursive_mutex& Mutex() { return mutex_; }

private:
    void Exec(const char* sql);
    std::string HashPassword(const std::string& password, const std::string& salt) const;
    bool PasswordMatches(const std::string& password, const std::string& salt, const std::string& stored) const;
    sqlite3* db_ = nullptr;
    std::recursive_mutex mutex_;
    int passwordIterations_;
    double accessSeconds_;
    double refreshSeconds_;
};

}  // namespace Peers::Backend
