/*
 * Builds the game tables on the connection borrowed from BackendStore, fills a fresh database
 * once, and then reads and writes catalogue records and settings as JSON text. Construction
 * creates the tables first and seeds second, since the seed writes to them. List, Get, Setting,
 * PutSetting, BumpVersion and EnsureUser each open a transaction of their own, while the static
 * functions ending in "In" work on the connection of a transaction the caller already holds, so a
 * route can combine several in one commit. New users take their default items from the "constants"
 * setting, so settings have to be stored before users.
 */
#include "peers/backend/GameStore.h"


#include "core/TimeUtil.h"
#include "peers/backend/BackendStore.h"
#include "peers/backend/Seed.h"
#include "peers/backend/Sql.h"

namespace Peers::Backend {

// Runs every statement in the text in turn and stops at the first that fails. Nothing can be bound
// here, so values that vary go through Statement instead.
void ExecSql(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // SQLite allocates the message and the caller frees it, so it is copied first and released
        // before the throw. It can be null, hence the "?".
        std::string text = error ? error : "?";
        sqlite3_free(error);
        throw StorageError("SQL failed: " + text);
    }
}

std::string NowIso() { return Core::FormatIso8601Utc(Core::UtcNow()); }
// The fraction of a second is kept down to the system clock's tick before formatting, and a
// negative count gives a time in the past.
std::string IsoAfterSeconds(double seconds) {
    return Core::FormatIso8601Utc(Core::UtcNow() + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                                        std::chrono::duration<double>(seconds)));
}

GameStore::GameStore(BackendStore& accounts)
    : accounts_(accounts), db_(accounts.Connection()), mutex_(accounts.Mutex()) {
    // Runs at every start and leaves existing tables as they are, so a column added to this text
    // does not reach a database that already has the table. The keys carry rules other statements
    // lean on: one season_scores row per user and season, one owned_items row per user and item.
    // The friends pair is directed, so (1, 2) and (2, 1) are different rows.
    ExecSql(db_,
            "CREATE TABLE IF NOT EXISTS catalog (kind TEXT NOT NULL, id INTEGER NOT NULL, json TEXT NOT NULL, PRIMARY KEY (kind, id));"
            "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, json TEXT NOT NULL);"
            "CREATE TABLE IF NOT EXISTS profiles (user_id INTEGER PRIMARY KEY, xp INTEGER NOT NULL, avatar INTEGER NOT NULL,"
            " card_back INTEGER NOT NULL, card_front INTEGER NOT NULL, theme INTEGER NOT NULL, language TEXT,"
            " claimed_season_reward INTEGER NOT NULL DEFAULT 0, statistics TEXT);"
            "CREATE TABLE IF NOT EXISTS wallets (user_id INTEGER PRIMARY KEY, coins INTEGER NOT NULL, gems INTEGER NOT NULL,"
            " last_daily TEXT, last_video TEXT);"
            "CREATE TABLE IF NOT EXISTS owned_items (user_id INTEGER NOT NULL, item_id INTEGER NOT NULL, PRIMARY KEY (user_id, item_id));"
            "CREATE TABLE IF NOT EXISTS purchases (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL,"
            " store_item_id INTEGER NOT NULL, coins INTEGER NOT NULL, gems INTEGER NOT NULL, created_at TEXT NOT NULL);"
            "CREATE TABLE IF NOT EXISTS friends (id INTEGER PRIMARY KEY AUTOINCREMENT, requester INTEGER NOT NULL,"
            " target INTEGER NOT NULL, accepted INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL, UNIQUE (requester, target));"
            "CREATE TABLE IF NOT EXISTS messages (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL, kind TEXT NOT NULL,"
            " json TEXT NOT NULL, is_read INTEGER NOT NULL DEFAULT 0, read_at TEXT, created_at TEXT NOT NULL);"
            "CREATE TABLE IF NOT EXISTS announcement_reads (user_id INTEGER NOT NULL, announcement_id INTEGER NOT NULL,"
            " PRIMARY KEY (user_id, announcement_id));"
            "CREATE TABLE IF NOT EXISTS season_scores (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL,"
            " season_id INTEGER NOT NULL, score INTEGER NOT NULL, claimed INTEGER NOT NULL DEFAULT 0, is_active INTEGER NOT NULL,"
            " created_at TEXT NOT NULL, claimed_at TEXT, UNIQUE (user_id, season_id));"
            "CREATE TABLE IF NOT EXISTS venue_scores (user_id INTEGER NOT NULL, venue_id INTEGER NOT NULL, period TEXT NOT NULL,"
            " score REAL NOT NULL, PRIMARY KEY (user_id, venue_id, period));"
            "CREATE TABLE IF NOT EXISTS generated_sets (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL,"
            " mission_set_id INTEGER NOT NULL, created_at TEXT NOT NULL);"
            "CREATE TABLE IF NOT EXISTS user_sets (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL,"
            " mission_set_id INTEGER NOT NULL, created_at TEXT NOT NULL, expires_at TEXT NOT NULL, status TEXT NOT NULL);"
            "CREATE TABLE IF NOT EXISTS user_missions (id INTEGER PRIMARY KEY AUTOINCREMENT, user_set_id INTEGER NOT NULL,"
            " user_id INTEGER NOT NULL, item_id INTEGER NOT NULL, progress INTEGER NOT NULL, status TEXT NOT NULL);"
            "CREATE TABLE IF NOT EXISTS reports (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER NOT NULL,"
            " target INTEGER NOT NULL, reason INTEGER NOT NULL, match_id INTEGER NOT NULL, created_at TEXT NOT NULL);");
    Seed();
}

// Closes nothing: the connection and the mutex belong to the accounts store, which has to outlive
// this object.
GameStore::~GameStore() = default;

// Transactions do not nest. The mutex is recursive, so a second Transaction on the same thread
// gets past the lock, but SQLite refuses a BEGIN inside a transaction and ExecSql throws.
// IMMEDIATE takes the write lock at the start rather than at the first write.
void GameStore::Begin() { ExecSql(db_, "BEGIN IMMEDIATE"); }
void GameStore::Commit() { ExecSql(db_, "COMMIT"); }
// The result is ignored on purpose: SQLite may have ended the transaction itself after some
// errors, and a throw here would replace the exception that Transaction is about to pass on.
void GameStore::Rollback() { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

// A "versions" setting marks the database as seeded. Settings, catalogue and the regulars' scores
// are inserted in one transaction, so a failure among them keeps none of these rows.
void GameStore::Seed() {
    const bool seeded = Transaction([](sqlite3* db) {
        Statement any(db, "SELECT 1 FROM settings WHERE key = 'versions'");
        return any.Step();
    });
    if (seeded) return;
    // Regulars so the leaderboards are full, with room above and below a new player's reset score
    // of 150 and the ended season's board behind them; they have no password, so nobody signs in as one.
    std::vector<std::pair<std::int32_t, Regular>> regulars;
    for (const auto& regular : SeedRegulars()) {
        const std::string lower = Core::Detail::ToLowerAscii(regular.name);
        // Without a new account id the regular is left out, and gets no profile or scores below.
        if (auto id = accounts_.CreateAccount(regular.name, lower + "@regulars.zorva.invalid", std::nullopt))
            regulars.emplace_back(*id, regular);
    }
    Transaction([&](sqlite3* db) {
        for (const auto& [kind, records] : SeedCatalog()) {
            for (const auto& record : records) {
                Statement s(db, "INSERT INTO catalog (kind, id, json) VALUES (?1, ?2, ?3)");
                s.Bind(1, kind).Bind(2, record.at("id").get<std::int64_t>()).Bind(3, Core::NSJson::Dump(record));
                s.Step();
            }
        }
        // Has to come before the regulars: EnsureUserIn reads "constants" from this same
        // uncommitted transaction, and without it every default item id would be 0.
        for (const auto& [key, value] : SeedSettings()) {
            Statement s(db, "INSERT INTO settings (key, json) VALUES (?1, ?2)");
            s.Bind(1, key).Bind(2, Core::NSJson::Dump(value));
            s.Step();
        }
        for (const auto& [user, regular] : regulars) {
            const int score = regular.score;
            // Creates the profile row first, because the UPDATE that follows would match nothing
            // without it.
            EnsureUserIn(db, accounts_, user);
            Statement xp(db, "UPDATE profiles SET xp = ?1, avatar = ?2 WHERE user_id = ?3");
            // Experience is three times the season score, so 150 gives 450; the score is widened
            // to 64 bits before multiplying.
            xp.Bind(1, std::int64_t{score} * 3).Bind(2, std::int64_t{regular.avatarId}).Bind(3, std::int64_t{user});
            xp.Step();
            // A last score of zero leaves the regular off the ended season's board. The others get
            // an inactive row already marked as claimed, with one timestamp for both creation and
            // claim.
            if (regular.lastSeasonScore > 0) {
                Statement last(db, "INSERT INTO season_scores (user_id, season_id, score, claimed, is_active, created_at, claimed_at)"
                                   " VALUES (?1, 1, ?2, 1, 0, ?3, ?3)");
                last.Bind(1, std::int64_t{user}).Bind(2, std::int64_t{regular.lastSeasonScore}).Bind(3, NowIso());
                last.Step();
            }
            Statement season(db, "INSERT INTO season_scores (user_id, season_id, score, is_active, created_at) VALUES (?1, 2, ?2, 1, ?3)");
            season.Bind(1, std::int64_t{user}).Bind(2, std::int64_t{score}).Bind(3, NowIso());
            season.Step();
            for (const char* period : {"Daily", "Weekly", "Monthly"}) {
                Statement venue(db, "INSERT INTO venue_scores (user_id, venue_id, period, score) VALUES (?1, 1, ?2, ?3)");
                // Whole-number division, so a score of 157 becomes 15, and the same value is used
                // for all three periods.
                venue.Bind(1, std::int64_t{user}).Bind(2, std::string(period)).Bind(3, std::int64_t{score / 10});
                venue.Step();
            }
        }
    });
}

// An unknown kind gives an empty list. The text can be dereferenced unchecked because the json
// column is NOT NULL.
std::vector<Core::Json> GameStore::ListIn(sqlite3* db, const std::string& kind) {
    std::vector<Core::Json> out;
    Statement s(db, "SELECT json FROM catalog WHERE kind = ?1 ORDER BY id");
    s.Bind(1, kind);
    while (s.Step()) out.push_back(Core::NSJson::Parse(*s.Text(0)));
    return out;
}

// Kind and id form the primary key, so one step finds the only possible row.
std::optional<Core::Json> GameStore::GetIn(sqlite3* db, const std::string& kind, std::int64_t id) {
    Statement s(db, "SELECT json FROM catalog WHERE kind = ?1 AND id = ?2");
    s.Bind(1, kind).Bind(2, id);
    if (!s.Step()) return std::nullopt;
    return Core::NSJson::Parse(*s.Text(0));
}

std::optional<Core::Json> GameStore::SettingIn(sqlite3* db, const std::string& key) {
    Statement s(db, "SELECT json FROM settings WHERE key = ?1");
    s.Bind(1, key);
    if (!s.Step()) return std::nullopt;
    return Core::NSJson::Parse(*s.Text(0));
}

// For callers outside a transaction; code already inside one calls ListIn, and likewise GetIn and
// SettingIn.
std::vector<Core::Json> GameStore::List(const std::string& kind) {
    return Transaction([&](sqlite3* db) { return ListIn(db, kind); });
}
std::optional<Core::Json> GameStore::Get(const std::string& kind, std::int64_t id) {
    return Transaction([&](sqlite3* db) { return GetIn(db, kind, id); });
}
std::optional<Core::Json> GameStore::Setting(const std::string& key) {
    return Transaction([&](sqlite3* db) { return SettingIn(db, key); });
}
// Replaces the whole stored value; members of the old JSON are not merged in.
void GameStore::PutSetting(const std::string& key, const Core::Json& value) {
    Transaction([&](sqlite3* db) {
        Statement s(db, "INSERT OR REPLACE INTO settings (key, json) VALUES (?1, ?2)");
        s.Bind(1, key).Bind(2, Core::NSJson::Dump(value));
        s.Step();
    });
}

void GameStore::BumpVersion(const std::string& member) {
    Transaction([&](sqlite3* db) {
        // Read and write share one transaction, so concurrent bumps cannot lose a count. A member
        // not yet listed counts as 0 and becomes 1; one at 4 becomes 5. The UPDATE adds no row, so
        // "versions" must already be stored.
        auto versions = SettingIn(db, "versions").value_or(Core::Json::object());
        versions[member] = versions.value(member, std::int64_t{0}) + 1;
        Statement s(db, "UPDATE settings SET json = ?1 WHERE key = 'versions'");
        s.Bind(1, Core::NSJson::Dump(versions));
        s.Step();
    });
}

void GameStore::EnsureUser(std::int32_t userId) {
    Transaction([&](sqlite3* db) { EnsureUserIn(db, accounts_, userId); });
}

// Can be called on every request: the profile row stands for the whole set, and once it exists
// nothing is touched. That holds because the caller's transaction commits the profile, wallet,
// items and messages together or not at all.
void GameStore::EnsureUserIn(sqlite3* db, BackendStore&, std::int32_t userId) {
    {
        Statement exists(db, "SELECT 1 FROM profiles WHERE user_id = ?1");
        exists.Bind(1, std::int64_t{userId});
        if (exists.Step()) return;
    }
    const auto constants = SettingIn(db, "constants").value_or(Core::Json::object());
    // A missing constant reads as item id 0 instead of failing.
    const auto item = [&](const char* name) { return constants.value(name, std::int64_t{0}); };
    Statement p(db, "INSERT INTO profiles (user_id, xp, avatar, card_back, card_front, theme, language, statistics)"
                    " VALUES (?1, 0, ?2, ?3, ?4, ?5, 'en', '{}')");
    p.Bind(1, std::int64_t{userId}).Bind(2, item("defaultAvatar")).Bind(3, item("defaultCardBack"))
        .Bind(4, item("defaultCardFront")).Bind(5, item("defaultGameTheme"));
    p.Step();
    Statement w(db, "INSERT INTO wallets (user_id, coins, gems) VALUES (?1, ?2, ?3)");
    w.Bind(1, std::int64_t{userId}).Bind(2, std::int64_t{StartingCoins}).Bind(3, std::int64_t{StartingGems});
    w.Step();
    // The key has no item kind, so two defaults with the same id, such as two missing ones at 0,
    // share one row; IGNORE lets the second pass.
    for (const char* name : {"defaultAvatar", "defaultCardBack", "defaultCardFront", "defaultGameTheme"}) {
        Statement o(db, "INSERT OR IGNORE INTO owned_items (user_id, item_id) VALUES (?1, ?2)");
        o.Bind(1, std::int64_t{userId}).Bind(2, item(name));
        o.Step();
    }
    // A double set up for returning players gives each new user a score of an ended season.
    if (const auto returning = SettingIn(db, "newUserSeasonScore")) {
        // The row is active even though its season has ended. SettleMatchPlayer clears that flag
        // when it opens the user's row for the running season.
        Statement score(db, "INSERT OR IGNORE INTO season_scores (user_id, season_id, score, is_active, created_at) VALUES (?1, ?2, ?3, 1, ?4)");
        score.Bind(1, std::int64_t{userId}).Bind(2, returning->value("seasonId", std::int64_t{1}))
            .Bind(3, returning->value("score", std::int64_t{0})).Bind(4, NowIso());
        score.Step();
    }
    for (const auto& message : WelcomeMessages(userId)) {
        Statement m(db, "INSERT INTO messages (user_id, kind, json, created_at) VALUES (?1, ?2, ?3, ?4)");
        // The "$type" member is copied into the kind column and also stays in the stored JSON. A
        // message without it throws, which undoes the new profile too, so a later call starts
        // afresh.
        m.Bind(1, std::int64_t{userId}).Bind(2, message.at("$type").get<std::string>()).Bind(3, Core::NSJson::Dump(message))
            .Bind(4, NowIso());
        m.Step();
    }
}

}  // namespace Peers::Backend
