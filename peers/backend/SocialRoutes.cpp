// Friends and requests, the inbox (a gift is credited when it is first read), announcements with read
// marks, report reasons and reports.
#include "api/contracts/SocialContracts.h"
#include "core/TimeUtil.h"
#include "peers/backend/ProfileData.h"

namespace Peers::Backend {

namespace {

// One row of the friends table. Direction matters: requester is the player who asked and target
// the one who may accept, and accepted is false while the request waits.
struct Friendship {
    std::int64_t id;
    std::int32_t requester, target;
    bool accepted;
};

// Finds the row of a pair whichever of them asked, so the order of a and b does not matter. The
// result keeps the stored direction: if 7 asked 9, Between(db, 9, 7) still gives requester 7 and
// target 9, which the callers compare with the user.
std::optional<Friendship> Between(sqlite3* db, std::int32_t a, std::int32_t b) {
    Statement s(db, "SELECT id, requester, target, accepted FROM friends WHERE (requester = ?1 AND target = ?2) OR"
                    " (requester = ?2 AND target = ?1)");
    s.Bind(1, std::int64_t{a}).Bind(2, std::int64_t{b});
    if (!s.Step()) return std::nullopt;
    return Friendship{s.Int(0), static_cast<std::int32_t>(s.Int(1)), static_cast<std::int32_t>(s.Int(2)), s.Int(3) != 0};
}

}  // namespace

// Registers the social routes on the server. The handlers run long after this function has
// returned and hold the two stores by reference, so the stores must live as long as the routes do.
void AddSocialRoutes(BackendServer& server) {
    BackendStore& accounts = server.Store();
    GameStore& game = server.Game();
    const auto route = [&](const char* method, const char* path, UserRouteHandler f) { AddUserRoute(server, method, path, std::move(f)); };

    route("GET", "/friends/list", [&accounts](sqlite3* db, std::int32_t user, const RouteRequest&) {
        Core::Json out = Core::Json::array();
        Statement s(db, "SELECT id, requester, target, accepted, created_at FROM friends WHERE requester = ?1 OR target = ?1 ORDER BY id");
        s.Bind(1, std::int64_t{user});
        // The rows are copied out first, so the SELECT has run to its end before EnsureUserIn and
        // ProfileOf use the same connection in the second loop.
        std::vector<std::tuple<std::int64_t, std::int32_t, bool, bool, std::string>> rows;
        while (s.Step()) {
            const auto requester = static_cast<std::int32_t>(s.Int(1)), target = static_cast<std::int32_t>(s.Int(2));
            // Keeps the side that is not the caller, and whether the request came to the caller.
            // For a pending row from 7 to 9, player 9 sees 7 with isPendingMyAcceptance true, and
            // player 7 sees 9 with it false.
            rows.emplace_back(s.Int(0), requester == user ? target : requester, s.Int(3) != 0, target == user, *s.Text(4));
        }
        for (const auto& [id, other, accepted, toMe, created] : rows) {
            // A friend whose account is not found is left out of the answer; the row itself stays.
            if (!accounts.Find(other)) continue;
            GameStore::EnsureUserIn(db, accounts, other);
            out.push_back(Core::Json{{"id", id}, {"profile", ProfileOf(db, accounts, other, false)},
                                     {"status", accepted ? "Accepted" : "Pending"}, {"isPendingMyAcceptance", !accepted && toMe},
                                     {"createdAt", created}});
        }
        return Json(out);
    });
    route("POST", "/friends/add", [&accounts](sqlite3* db, std::int32_t user, const RouteRequest& r) {
        const auto body = BodyOf<API::Contracts::FriendRequest>(r);
        if (body.targetUserId == user || !accounts.Find(body.targetUserId)) return Refused("CouldNotAddFriend");
        if (auto f = Between(db, user, body.targetUserId)) {
            // Asking someone who already asked you makes you friends.
            if (f->accepted || f->requester == user) return Refused("FriendAlreadyAdded");
            Statement a(db, "UPDATE friends SET accepted = 1 WHERE id = ?1");
            a.Bind(1, f->id);
            a.Step();
            return Done();
        }
        // Reached only when Between found no row in either direction, so this route does not add a
        // second row for a pair. The accepted column is not named and takes the table's default.
        Statement s(db, "INSERT INTO friends (requester, target, created_at) VALUES (?1, ?2, ?3)");
        s.Bind(1, std::int64_t{user}).Bind(2, std::int64_t{body.targetUserId}).Bind(3, NowIso());
        s.Step();
        return Done();
    });
    route("POST", "/friends/remove", [](sqlite3* db, std::int32_t user, const RouteRequest& r) {
        const auto body = BodyOf<API::Contracts::FriendRequest>(r);
        // Either side may remove the row and accepted is not looked at, so this also withdraws
        // one's own request or turns down another's.
        auto f = Between(db, user, body.targetUserId);
        if (!f) return Refused("FriendNotFound");
        Statement s(db, "DELETE FROM friends WHERE id = ?1");
        s.Bind(1, f->id);
        s.Step();
        return Done();
    });
    route("POST", "/friends/accept", [](sqlite3* db, std::int32_t user, const RouteRequest& r) {
        const auto body = BodyOf<API::Contracts::FriendRequest>(r);
        auto f = Between(db, user, body.targetUserId);
        if (!f) return Refused("FriendNotFound");
        // Tested before the requester check, so FriendMustAccept is answered only for a request
        // that still waits, to the player who sent it.
        if (f->accepted) return Refused("CouldNotAcceptFriend");
        if (f->requester == user) return Refused("FriendMustAccept");
        Statement s(db, "UPDATE friends SET accepted = 1 WHERE id = ?1");
        s.Bind(1, f->id);
        s.Step();
        return Done();
    });

    route("GET", "/messages/user-messages", [](sqlite3* db, std::int32_t user, const RouteRequest&) {
        Core::Json out = Core::Json::array();
        Statement s(db, "SELECT id, json, is_read, read_at, created_at FROM messages WHERE user_id = ?1 ORDER BY id");
        s.Bind(1, std::int64_t{user});
        while (s.Step()) {
            auto m = Core::NSJson::Parse(*s.Text(1));
            // The columns are written over the stored document, so the row wins where both have
            // the same key.
            m["id"] = s.Int(0);
            m["userId"] = user;
            m["isRead"] = s.Int(2) != 0;
            m["readAt"] = s.IsNull(3) ? Core::Json(nullptr) : Core::Json(*s.Text(3));
            m["createdAt"] = *s.Text(4);
            out.push_back(m);
        }
        return Json(out);
    });
    // Builds the handler for one kind of message. The inner lambda copies kind and credit because
    // it outlives this call; kind is a bare pointer, so pass a string literal.
    const auto markRead = [](const char* kind, bool credit) {
        return [kind, credit](sqlite3* db, std::int32_t user, const RouteRequest& r) {
            auto id = Id(r.params.at(0));
            if (!id) return Missing("Message");
            // The owner and the kind are part of the lookup. Another player's message is answered
            // as missing, and so is a gift sent to the dm path, which would otherwise mark it read
            // without crediting it.
            Statement s(db, "SELECT json, is_read FROM messages WHERE id = ?1 AND user_id = ?2 AND kind = ?3");
            s.Bind(1, std::int64_t{*id}).Bind(2, std::int64_t{user}).Bind(3, std::string(kind));
            if (!s.Step()) return Missing("Message");
            if (s.Int(1)) return Done();  // read once; a gift is credited once
            if (credit) {
                // A missing giftAmount, coins or gems counts as 0: {"coins": 50} adds 50 coins and
                // leaves the gems as they are.
                const auto amount = Core::NSJson::Parse(*s.Text(0)).value("giftAmount", Core::Json::object());
                Statement c(db, "UPDATE wallets SET coins = coins + ?1, gems = gems + ?2 WHERE user_id = ?3");
                c.Bind(1, amount.value("coins", std::int64_t{0})).Bind(2, amount.value("gems", std::int64_t{0})).Bind(3, std::int64_t{user});
                c.Step();
            }
            Statement m(db, "UPDATE messages SET is_read = 1, read_at = ?1 WHERE id = ?2");
            m.Bind(1, NowIso()).Bind(2, std::int64_t{*id});
            m.Step();
            return Done();
        };
    };
    route("POST", "/messages/user-messages/gift/read/{id}", markRead("GiftMessage", true));
    route("POST", "/messages/user-messages/dm/read/{id}", markRead("DirectMessage", false));

    route("GET", "/announcements/user-announcements", [](sqlite3* db, std::int32_t user, const RouteRequest&) {
        Core::Json out = Core::Json::array();
        const auto now = Core::UtcNow();
        for (const auto& a : GameStore::ListIn(db, "announcement")) {
            auto from = Core::ParseIso8601(a.value("availableFrom", "")), to = Core::ParseIso8601(a.value("availableTo", ""));
            // Both ends of the period are inclusive. An announcement with a date that does not
            // parse is not shown.
            if (!from || !to || now < from->utc || now > to->utc) continue;
            Statement s(db, "SELECT 1 FROM announcement_reads WHERE user_id = ?1 AND announcement_id = ?2");
            s.Bind(1, std::int64_t{user}).Bind(2, a.value("id", std::int64_t{0}));
            // Step is true when a read mark exists for this user, so the row's mere presence is
            // the mark.
            out.push_back(Core::Json{{"announcement", a}, {"isRead", s.Step()}});
        }
        return Json(out);
    });
    route("POST", "/announcements/user-announcements/read/{id}", [](sqlite3* db, std::int32_t user, const RouteRequest& r) {
        auto id = Id(r.params.at(0));
        if (!id || !GameStore::GetIn(db, "announcement", *id)) return Missing("Announcement");
        // OR IGNORE lets a repeated read end in Done instead of a constraint error.
        Statement s(db, "INSERT OR IGNORE INTO announcement_reads (user_id, announcement_id) VALUES (?1, ?2)");
        s.Bind(1, std::int64_t{user}).Bind(2, std::int64_t{*id});
        s.Step();
        return Done();
    });

    server.AddRoute("GET", "/reports/reasons", [&game](const RouteRequest& r) { return ListAnswer(r, game.List("reportReason")); });
    route("POST", "/reports/user/report", [&accounts](sqlite3* db, std::int32_t user, const RouteRequest& r) {
        const auto body = BodyOf<API::Contracts::ReportUserRequest>(r);
        // Both ids are checked before the insert, so a report is stored only for another, existing
        // player and a known reason.
        if (body.targetUserId == user || !accounts.Find(body.targetUserId)) return BadRequest("Unknown player");
        if (!GameStore::GetIn(db, "reportReason", body.reportReasonId)) return BadRequest("Unknown report reason");
        Statement s(db, "INSERT INTO reports (user_id, target, reason, match_id, created_at) VALUES (?1, ?2, ?3, ?4, ?5)");
        s.Bind(1, std::int64_t{user}).Bind(2, std::int64_t{body.targetUserId}).Bind(3, std::int64_t{body.reportReasonId})
            .Bind(4, std::int64_t{body.matchId}).Bind(5, NowIso());
        s.Step();
        return Done();
    });
}

}  // namespace Peers::Backend
