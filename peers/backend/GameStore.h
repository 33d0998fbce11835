#pragma once
// The double's game state in SQLite: the seeded catalogue (listings, constants, levels, venues, items,
// store offers, seasons, missions, report reasons, announcements, the localization file) as JSON
// records, and per-user state in real tables: profiles, wallets, owned items, friends, inbox, season
// and venue scores, missions, purchases and reports. One lock; every change runs in a transaction.
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/NSJson.h"

struct sqlite3;

namespace Peers::Backend {

class BackendStore;

class GameStore {
public:
    // Shares the accounts' connection and lock: one connection to the file, so requests never meet
    // each other's locks.
    explicit GameStore(BackendStore& accounts);
    ~GameStore();
    GameStore(const GameStore&) = delete;
    GameStore& operator=(const GameStore&) = delete;

    // Runs `f` under the lock inside one transaction (rolled back when it throws).
    template <class F>
    auto Transaction(F&& f) -> decltype(f(static_cast<sqlite3*>(nullptr))) {
        std::lock_guard lock(mutex_);
        Begin();
        try {
            if constexpr (std::is_void_v<decltype(f(db_))>) {
                f(db_);
                Commit();
            } else {
                auto result = f(db_);
                Commit();
                return result;
            }
        } catch (...) {
            Rollback();
            throw;
        }
    }

    // Catalogue records by kind, in id order.
    std::vector<Core::Json> List(const std::string& kind);
    std::optional<Core::Json> Get(const std::string& kind, std::int64_t id);
    std::optional<Core::Json> Setting(const std::string& key);
    void PutSetting(const std::string& key, const Core::Json& value);
    // Test hook: the next version of one versioned object.
    void BumpVersion(const std::string& member);

    // Creates the profile, the wallet, the default items and the welcome messages of a new user.
    void EnsureUser(std::int32_t userId);
    BackendStore& Accounts() { return accounts_; }

    // Within a transaction.
    static std::vector<Core::Json> ListIn(sqlite3* db, const std::string& kind);
    static std::optional<Core::Json> GetIn(sqlite3* db, const std::string& kind, std::int64_t id);
    static std::optional<Core::Json> SettingIn(sqlite3* db, const std::string& key);
    static void EnsureUserIn(sqlite3* db, BackendStore& accounts, std::int32_t userId);

private:
    void Begin();
    void Commit();
    void Rollback();
    void Seed();

    BackendStore& accounts_;
    sqlite3* db_;
    std::recursive_mutex& mutex_;
};

std::string NowIso();
std::string IsoAfterSeconds(double seconds);

}  // namespace Peers::Backend
