// The user's own data and the economy: profile, wallet with daily and video rewards and the paid name
// change, owned items, the item catalogue and purchases of items and coins. Every change of a wallet
// runs in one transaction after the token was checked, so a resent request never spends twice.
#include "peers/backend/ProfileData.h"

namespace Peers::Backend {

namespace {

// Throws when the wallet row is missing, so callers run EnsureUserIn first in the same
// transaction.
Core::Json WalletOf(sqlite3* db, std::int32_t user) {
    Statement s(db, "SELECT coins, gems, last_daily, last_video FROM wallets WHERE user_id = ?1");
    s.Bind(1, std::int64_t{user});
    if (!s.Step()) throw std::runtime_error("no wallet");
    // Tests for NULL before dereferencing the text; a reward never claimed is sent as null.
    const auto when = [&](int c) { return s.IsNull(c) ? Core::Json(nullptr) : Core::Json(*s.Text(c)); };
    return Core::Json{{"id", user}, {"userId", user}, {"balance", {{"coins", s.Int(0)}, {"gems", s.Int(1)}}},
                      {"lastClaimedDailyReward", when(2)}, {"lastClaimedVideoReward", when(3)}};
}

// A claim is ready once the waiting minutes have passed since the last one.
bool ClaimReady(const std::optional<std::string>& last, std::int64_t waitingMinutes) {
    if (!last) return true;
    auto when = Core::ParseIso8601(*last);
    // A stored time that can't be parsed counts as never claimed, so the user isn't locked out of
    // the reward.
    if (!when) return true;
    // The exact minute counts: with a wait of 60 minutes, a claim made at 10:00 is ready again at
    // 11:00.
    return Core::UtcNow() >= when->utc + std::chrono::minutes(waitingMinutes);
}

// Shared by the daily and video rewards. The settings name selects the rule inside the constants,
// and the column holds that reward's last claim time. The column goes into the SQL text, since SQL
// can't bind a column name, so it must be a literal from the code.
Answer Claim(BackendServer& server, const RouteRequest& r, const char* settings, const char* column) {
    auto user = Caller(server, r);
    if (!user) return NoAccess();
    return server.Game().Transaction([&](sqlite3* db) {
        GameStore::EnsureUserIn(db, server.Store(), *user);
        const auto constants = GameStore::SettingIn(db, "constants").value_or(Core::Json::object());
        const auto rule = constants.value(settings, Core::Json::object());
        Statement last(db, (std::string("SELECT ") + column + " FROM wallets WHERE user_id = ?1").c_str());
        last.Bind(1, std::int64_t{*user});
        last.Step();
        // Without a configured rule the wait is zero minutes and the amount below is zero coins.
        if (!ClaimReady(last.Text(0), rule.value("rewardWaitingMinutes", std::int64_t{0}))) return Refused("RewardNotReady");
        // Coins and claim time change in one statement, so the reward can't be credited without
        // the wait starting again.
        Statement credit(db, (std::string("UPDATE wallets SET coins = coins + ?1, ") + column + " = ?2 WHERE user_id = ?3").c_str());
        credit.Bind(1, rule.value("rewardAmount", std::int64_t{0})).Bind(2, NowIso()).Bind(3, std::int64_t{*user});
        credit.Step();
        return Json(WalletOf(db, *user));
    });
}

// Takes the amount from the wallet; false (nothing changed) when the balance is short.
bool Debit(sqlite3* db, std::int32_t user, std::int64_t coins, std::int64_t gems) {
    // The balance test sits in the UPDATE itself, so there is no gap between checking and taking.
    // With 50 coins and 5 gems, a debit of 40 coins and 6 gems matches no row.
    Statement s(db, "UPDATE wallets SET coins = coins - ?1, gems = gems - ?2 WHERE user_id = ?3 AND coins >= ?1 AND gems >= ?2");
    s.Bind(1, coins).Bind(2, gems).Bind(3, std::int64_t{user});
    s.Step();
    // One matched row means paid. A zero price also matches, so free things pass.
    return sqlite3_changes(db) == 1;
}

}  // namespace

// The handlers capture the server and its two stores by reference, so these must outlive the
// routes. Those that change data check the caller first, and then do their work inside one game
// transaction.
void AddProfileRoutes(BackendServer& server) {
    BackendStore& accounts = server.Store();
    GameStore& game = server.Game();

    server.AddRoute("GET", "/profile/current", [&](const RouteRequest& r) {
        auto user = Caller(server, r);
        if (!user) return NoAccess();
        return game.Transaction([&](sqlite3* db) {
            GameStore::EnsureUserIn(db, accounts, *user);
            return Json(ProfileOf(db, accounts, *user, true));
        });
    });

    server.AddRoute("PUT", "/profile/current/update", [&](const RouteRequest& r) {
        auto user = Caller(server, r);
        if (!user) return NoAccess();
        const auto body = BodyOf<API::Contracts::UpdateProfileRequest>(r);
        return game.Transaction([&](sqlite3* db) {
            GameStore::EnsureUserIn(db, accounts, *user);
            // Tested before the first UPDATE, so an unsupported language changes nothing.
            if (body.language && *body.language != "en" && *body.language != "ar") return Refused("InvalidLanguage");
            // Only items the user owns may be worn; a null member leaves the value as it is.
            const std::pair<const std::optional<std::int32_t>*, const char*> slots[] = {
                {&body.avatarId, "avatar"}, {&body.cardBackId, "card_back"}, {&body.cardFrontId, "card_front"}, {&body.themeId, "theme"}};
            // Each value is a pointer to an optional: one star reaches the optional, two reach the
            // item id. The column names come from the table above, never from the request.
            for (const auto& [value, column] : slots) {
                if (!*value) continue;
                if (!Owns(db, *user, **value)) return Refused("FailedToUpdate");
                Statement s(db, (std::string("UPDATE profiles SET ") + column + " = ?1 WHERE user_id = ?2").c_str());
                s.Bind(1, std::int64_t{**value}).Bind(2, std::int64_t{*user});
                s.Step();
            }
            if (body.language) {
                Statement s(db, "UPDATE profiles SET language = ?1 WHERE user_id = ?2");
                s.Bind(1, *body.language).Bind(2, std::int64_t{*user});
                s.Step();
            }
            return Json(ProfileOf(db, accounts, *user, true));
        });
    });

    // Needs no token, which is why it asks for the short profile without the email. The account is
    // looked up first, so an unknown id gets a plain not-found answer.
    server.AddRoute("GET", "/profile/user-profile/{userId}", [&](const RouteRequest& r) {
        auto user = Id(r.params.at(0));
        if (!user || !accounts.Find(*user)) return Missing("Profile");
        return game.Transaction([&](sqlite3* db) {
            GameStore::EnsureUserIn(db, accounts, *user);
            return Json(ProfileOf(db, accounts, *user, false));
        });
    });

    // Matches the text anywhere in the name, ignoring case: "ALI" finds "Khalid". Only ASCII
    // letters are folded, so others must match exactly.
    server.AddRoute("GET", "/profile/search/{name}", [&](const RouteRequest& r) {
        if (!Caller(server, r)) return NoAccess();
        const std::string needle = Core::Detail::ToLowerAscii(r.params.at(0));
        return game.Transaction([&](sqlite3* db) {
            Core::Json out = Core::Json::array();
            Statement s(db, "SELECT user_id FROM profiles ORDER BY user_id");
            // The ids are collected first, so this query has finished before ProfileOf runs its
            // own.
            std::vector<std::int32_t> users;
            while (s.Step()) users.push_back(static_cast<std::int32_t>(s.Int(0)));
            for (auto u : users) {
                auto account = accounts.Find(u);
                // Accounts without a username can't be found by name.
                if (!account || !account->username) continue;
                if (Core::Detail::ToLowerAscii(*account->username).find(needle) == std::string::npos) continue;
                out.push_back(ProfileOf(db, accounts, u, false));
                // Caps the answer at 20 profiles. As users are visited by ascending id, the lowest
                // ids are the ones kept.
                if (out.size() >= 20) break;
            }
            return Json(out);
        });
    });

    server.AddRoute("GET", "/wallet/current", [&](const RouteRequest& r) {
        auto user = Caller(server, r);
        if (!user) return NoAccess();
        return game.Transaction([&](sqlite3* db) {
            GameStore::EnsureUserIn(db, accounts, *user);
            return Json(WalletOf(db, *user));
        });
    });
    // Each reward has its own rule and time column, so claiming one doesn't delay the other.
    server.AddRoute("POST", "/wallet/claim/dailyReward",
                    [&](const RouteRequest& r) { return Claim(server, r, "dailyRewardSettings", "last_daily"); });
    server.AddRoute("POST", "/wallet/claim/videoReward",
                    [&](const RouteRequest& r) { return Claim(server, r, "videoRewardSettings", "last_video"); });

    // The name is validated before the transaction opens, with a missing one treated as empty.
    // Inside, the debit precedes the rename, so a short balance is refused before the account is
    // touched.
    server.AddRoute("POST", "/wallet/spend/change-username", [&](const RouteRequest& r) {
        auto user = Caller(server, r);
        if (!user) return NoAccess();
        const auto body = BodyOf<API::Contracts::ChangeUsernameRequest>(r);
        const std::string name = body.newUsername.value_or("");
        if (!API::Client::UserValidations::IsValidUsername(name)) return BadRequest("Invalid user name");
        return game.Transaction([&](sqlite3* db) {
            GameStore::EnsureUserIn(db, accounts, *user);
            const auto cost = GameStore::SettingIn(db, "constants").value_or(Core::Json::object()).value("changeUsernameCost", Core::Json::object());
            if (!Debit(db, *user, cost.value("coins", 0), cost.value("gems", 0))) return Refused("InsufficientBalance");
            // The rename is part of the same transaction: a taken name spends nothing.
            if (!accounts.Rename(*user, name)) throw std::runtime_error("name taken");
            return Done();
        });
    });

    // Sends bare item ids; the details are in the catalogue served by /store/game-items.
    server.AddRoute("GET", "/user-game-items/user-items", [&](const RouteRequest& r) {
        auto user = Caller(server, r);
        if (!user) return NoAccess();
        return game.Transaction([&](sqlite3* db) {
            GameStore::EnsureUserIn(db, accounts, *user);
            Core::Json out = Core::Json::array();
            Statement s(db, "SELECT item_id FROM owned_items WHERE user_id = ?1 ORDER BY item_id");
            s.Bind(1, std::int64_t{*user});
            while (s.Step()) out.push_back(s.Int(0));
            return Json(out);
        });
    });

    // The catalogues are stored by kind. The purchase routes below look up their offers under the
    // same storeItem and storeCoins kinds, so the ids listed here are the ones to send back.
    server.AddRoute("GET", "/store/game-items", [&](const RouteRequest& r) { return ListAnswer(r, game.List("gameItem")); });
    server.AddRoute("GET", "/store/items", [&](const RouteRequest& r) { return ListAnswer(r, game.List("storeItem")); });
    server.AddRoute("GET", "/store/coins", [&](const RouteRequest& r) { return ListAnswer(r, game.List("storeCoins")); });

    // Two ids are in play: the request names the store offer, and the offer names the game item
    // that ends up owned.
    server.AddRoute("POST", "/store/items/purchase", [&](const RouteRequest& r) {
        auto user = Caller(server, r);
        if (!user) return NoAccess();
        const auto body = BodyOf<API::Contracts::ObjectId>(r);
        return game.Transaction([&](sqlite3* db) {
            GameStore::EnsureUserIn(db, accounts, *user);
            auto offer = GameStore::GetIn(db, "storeItem", body.id);
            if (!offer) return Refused("ItemDoesNotExist");
            const std::int32_t item = offer->value("gameItemId", 0);
            // Ownership is tested on the item and not the offer, so a second offer for the same
            // item is refused as well.
            if (Owns(db, *user, item)) return Refused("ItemAlreadyOwned");
            const auto price = offer->value("price", Core::Json::object());
            const std::int64_t coins = price.value("coins", 0), gems = price.value("gems", 0);
            // The last check before any write: a refusal up to this point leaves the wallet as it
            // was.
            if (!Debit(db, *user, coins, gems)) return Refused("InsufficientCurrency");
            Statement own(db, "INSERT INTO owned_items (user_id, item_id) VALUES (?1, ?2)");
            own.Bind(1, std::int64_t{*user}).Bind(2, std::int64_t{item});
            own.Step();
            // Taken once so that the stored receipt and the answer show the same time.
            const std::string now = NowIso();
            // The receipt keeps the price actually paid, which stays correct if the offer changes
            // later.
            Statement receipt(db, "INSERT INTO purchases (user_id, store_item_id, coins, gems, created_at) VALUES (?1, ?2, ?3, ?4, ?5)");
            receipt.Bind(1, std::int64_t{*user}).Bind(2, std::int64_t{body.id}).Bind(3, coins).Bind(4, gems).Bind(5, now);
            receipt.Step();
            // The id is that of the latest insert, so the receipt must stay the last row written
            // before this.
            return Json(Core::Json{{"id", sqlite3_last_insert_rowid(db)}, {"userId", *user}, {"storeItemId", body.id},
                                   {"price", {{"coins", coins}, {"gems", gems}}}, {"createdAt", now}});
        });
    });

    // Exchanges gems for coins. An offer of 500 coins for 10 gems takes the 10 gems first and then
    // adds the 500 coins, and it can be bought repeatedly.
    server.AddRoute("POST", "/store/coins/purchase", [&](const RouteRequest& r) {
        auto user = Caller(server, r);
        if (!user) return NoAccess();
        const auto body = BodyOf<API::Contracts::ObjectId>(r);
        return game.Transaction([&](sqlite3* db) {
            GameStore::EnsureUserIn(db, accounts, *user);
            auto offer = GameStore::GetIn(db, "storeCoins", body.id);
            if (!offer) return Refused("CoinsProductNotFound");
            // The coin part of the debit is zero, so this refusal means too few gems.
            if (!Debit(db, *user, 0, offer->value("costInGems", 0))) return Refused("ConvertFailed");
            Statement credit(db, "UPDATE wallets SET coins = coins + ?1 WHERE user_id = ?2");
            credit.Bind(1, offer->value("coins", std::int64_t{0})).Bind(2, std::int64_t{*user});
            credit.Step();
            return Done();
        });
    });
}

}  // namespace Peers::Backend
