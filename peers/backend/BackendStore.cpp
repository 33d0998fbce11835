#include "peers/backend/BackendStore.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <chrono>
#include <stdexcept>
#include <vector>

#include "core/Sha256.h"
#include "peers/backend/Sql.h"

namespace Peers::Backend {

namespace {

std::string RandomHex(int bytes) {
    std::vector<unsigned char> buf(static_cast<std::size_t>(bytes));
    if (RAND_bytes(buf.data(), bytes) != 1) throw std::runtime_error("no randomness");
    return Core::ToHex(buf);
}

// Hashes stored before the round count was kept with them used this many.
constexpr int LegacyPasswordIterations = 10000;
constexpr const char* HashPrefix = "pbkdf2-sha256$";

std::string Pbkdf2Hex(const std::string& password, const std::string& salt, int iterations) {
    unsigned char out[32];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), iterations,
                          EVP_sha256(), sizeof out, out) != 1)
        throw StorageError("cannot hash the password");
    return Core::ToHex(std::vector<unsigned char>(out, out + sizeof out));
}

std::int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

BackendStore::BackendStore(const std::string& path, double accessSeconds, double refreshSeconds, int passwordIterations)
    : passwordIterations_(passwordIterations), accessSeconds_(accessSeconds), refreshSeconds_(refreshSeconds) {
    if (passwordIterations_ < 1) throw std::invalid_argument("the password hash needs at least one round");
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot open the store " + path + ": " + why);
    }
    // Another process (a second double, the sqlite3 shell) may hold the file for a moment.
    SetBusyTimeout(5000);
    Exec("CREATE TABLE IF NOT EXISTS accounts (id INTEGER PRIMARY KEY AUTOINCREMENT, username TEXT UNIQUE COLLATE NOCASE,"
         " email TEXT UNIQUE COLLATE NOCASE, salt TEXT, hash TEXT, guest_device TEXT UNIQUE)");
    Exec("CREATE TABLE IF NOT EXISTS tokens (hash TEXT PRIMARY KEY, user_id INTEGER NOT NULL, kind TEXT NOT NULL,"
         " expires INTEGER NOT NULL)");
    Exec("CREATE INDEX IF NOT EXISTS tokens_by_expiry ON tokens (expires)");
}

void BackendStore::SetBusyTimeout(int milliseconds) {
    std::lock_guard lock(mutex_);
    sqlite3_busy_timeout(db_, milliseconds);
}

std::string BackendStore::HashPassword(const std::string& password, const std::string& salt) const {
    return HashPrefix + std::to_string(passwordIterations_) + "$" + Pbkdf2Hex(password, salt, passwordIterations_);
}

bool BackendStore::PasswordMatches(const std::string& password, const std::string& salt, const std::string& stored) const {
    const std::string prefix = HashPrefix;
    if (stored.compare(0, prefix.size(), prefix) != 0)
        return Pbkdf2Hex(password, salt, LegacyPasswordIterations) == stored;
    const auto dollar = stored.find('$', prefix.size());
    if (dollar == std::string::npos) return false;
    int iterations = 0;
    try {
        iterations = std::stoi(stored.substr(prefix.size(), dollar - prefix.size()));
    } catch (const std::exception&) {
        return false;
    }
    if (iterations < 1) return false;
    return Pbkdf2Hex(password, salt, iterations) == stored.substr(dollar + 1);
}

BackendStore::~BackendStore() { sqlite3_close(db_); }

void BackendStore::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string text = error ? error : "?";
        sqlite3_free(error);
        throw StorageError("SQL failed: " + text);
    }
}

bool BackendStore::NameOrEmailTaken(const std::string& username, const std::string& email) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT 1 FROM accounts WHERE username = ?1 OR email = ?2");
    s.Bind(1, username).Bind(2, email);
    return s.Step();
}

std::optional<std::int32_t> BackendStore::CreateAccount(const std::string& username, const std::string& email,
                                                        const std::optional<std::string>& password) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "INSERT INTO accounts (username, email, salt, hash) VALUES (?1, ?2, ?3, ?4)");
    s.Bind(1, username).Bind(2, email);
    if (password) {
        const std::string salt = RandomHex(16);
        s.Bind(3, salt).Bind(4, HashPassword(*password, salt));
    } else {
        s.BindNull(3).BindNull(4);
    }
    if (s.StepDone() != SQLITE_DONE) return std::nullopt;
    return static_cast<std::int32_t>(sqlite3_last_insert_rowid(db_));
}

std::int32_t BackendStore::GuestFor(const std::string& deviceId) {
    std::lock_guard lock(mutex_);
    {
        Statement find(db_, "SELECT id FROM accounts WHERE guest_device = ?1");
        find.Bind(1, deviceId);
        if (find.Step()) return static_cast<std::int32_t>(find.Int(0));
    }
    Statement s(db_, "INSERT INTO accounts (guest_device) VALUES (?1)");
    s.Bind(1, deviceId);
    if (s.StepDone() != SQLITE_DONE) throw std::runtime_error("cannot create a guest");
    return static_cast<std::int32_t>(sqlite3_last_insert_rowid(db_));
}

std::optional<std::int32_t> BackendStore::CheckPassword(const std::string& email, const std::string& username,
                                                        const std::string& password) {
    std::lock_guard lock(mutex_);
    Statement s(db_, email.empty() ? "SELECT id, salt, hash FROM accounts WHERE username = ?1"
                                   : "SELECT id, salt, hash FROM accounts WHERE email = ?1");
    s.Bind(1, email.empty() ? username : email);
    if (!s.Step()) return std::nullopt;
    const auto salt = s.Text(1), hash = s.Text(2);
    if (!salt || !hash || !PasswordMatches(password, *salt, *hash)) return std::nullopt;
    return static_cast<std::int32_t>(s.Int(0));
}

bool BackendStore::UpgradeGuest(std::int32_t userId, const std::string& username, const std::string& email,
                                const std::string& password) {
    std::lock_guard lock(mutex_);
    const std::string salt = RandomHex(16);
    Statement s(db_, "UPDATE accounts SET username = ?1, email = ?2, salt = ?3, hash = ?4, guest_device = NULL"
                     " WHERE id = ?5 AND guest_device IS NOT NULL");
    s.Bind(1, username).Bind(2, email).Bind(3, salt).Bind(4, HashPassword(password, salt)).Bind(5, userId);
    return s.StepDone() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

bool BackendStore::SetPassword(std::int32_t userId, const std::string& password) {
    std::lock_guard lock(mutex_);
    const std::string salt = RandomHex(16);
    Statement s(db_, "UPDATE accounts SET salt = ?1, hash = ?2 WHERE id = ?3");
    s.Bind(1, salt).Bind(2, HashPassword(password, salt)).Bind(3, userId);
    return s.StepDone() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

bool BackendStore::Rename(std::int32_t userId, const std::string& username) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "UPDATE accounts SET username = ?1 WHERE id = ?2");
    s.Bind(1, username).Bind(2, std::int64_t{userId});
    return s.StepDone() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

bool BackendStore::SetEmail(std::int32_t userId, const std::string& email) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "UPDATE accounts SET email = ?1 WHERE id = ?2");
    s.Bind(1, email).Bind(2, userId);
    return s.StepDone() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

void BackendStore::DeleteAccount(std::int32_t userId) {
    std::lock_guard lock(mutex_);
    Statement a(db_, "DELETE FROM accounts WHERE id = ?1");
    a.Bind(1, userId).StepDone();
    Statement t(db_, "DELETE FROM tokens WHERE user_id = ?1");
    t.Bind(1, userId).StepDone();
}

std::optional<Account> BackendStore::Find(std::int32_t userId) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT id, username, email, guest_device FROM accounts WHERE id = ?1");
    s.Bind(1, userId);
    if (!s.Step()) return std::nullopt;
    return Account{static_cast<std::int32_t>(s.Int(0)), s.Text(1), s.Text(2), s.Text(3).has_value()};
}

API::Contracts::JwtTokens BackendStore::IssueTokens(std::int32_t userId) {
    std::lock_guard lock(mutex_);
    API::Contracts::JwtTokens tokens;
    tokens.userId = userId;
    const auto now = std::chrono::system_clock::now();
    Statement purge(db_, "DELETE FROM tokens WHERE expires < ?1");
    purge.Bind(1, NowSeconds() - ExpiredTokenKeepSeconds).StepDone();
    auto issue = [&](API::Contracts::JwtToken& token, const char* kind, double seconds) {
        token.token = RandomHex(32);
        const auto expires = now + std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
        token.expiresAt = Core::DateTime::FromUtc(expires);
        Statement s(db_, "INSERT INTO tokens (hash, user_id, kind, expires) VALUES (?1, ?2, ?3, ?4)");
        s.Bind(1, Core::Sha256Hex(token.token)).Bind(2, userId).Bind(3, std::string(kind))
            .Bind(4, static_cast<std::int64_t>(Core::ToUnixSeconds(expires)));
        s.StepDone();
    };
    issue(tokens.accessToken, "access", accessSeconds_);
    issue(tokens.refreshToken, "refresh", refreshSeconds_);
    return tokens;
}

std::optional<std::int32_t> BackendStore::UserOfAccessToken(const std::string& token) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT user_id FROM tokens WHERE hash = ?1 AND kind = 'access' AND expires > ?2");
    s.Bind(1, Core::Sha256Hex(token)).Bind(2, NowSeconds());
    if (!s.Step()) return std::nullopt;
    return static_cast<std::int32_t>(s.Int(0));
}

std::optional<std::int32_t> BackendStore::ConsumeRefreshToken(const std::string& token) {
    std::lock_guard lock(mutex_);
    std::optional<std::int32_t> user;
    {
        Statement s(db_, "SELECT user_id FROM tokens WHERE hash = ?1 AND kind = 'refresh' AND expires > ?2");
        s.Bind(1, Core::Sha256Hex(token)).Bind(2, NowSeconds());
        if (s.Step()) user = static_cast<std::int32_t>(s.Int(0));
    }
    Statement d(db_, "DELETE FROM tokens WHERE hash = ?1");
    d.Bind(1, Core::Sha256Hex(token)).StepDone();
    return user;
}

void BackendStore::ExpireAccessTokens() {
    std::lock_guard lock(mutex_);
    // Just expired, so an expired token is still told apart from an unknown one.
    Statement s(db_, "UPDATE tokens SET expires = ?1 WHERE kind = 'access'");
    s.Bind(1, NowSeconds() - 1).StepDone();
}


}  // namespace Peers::Backend
