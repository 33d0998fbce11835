/*
 * Turns a server leaderboard answer into the rows to show and moves a list to one of them. Build
 * copies the top rows and may append an own row made by CreateLocalScore from the signed-in
 * profile. ScrollToCellIfHidden waits, measures the cell through TryGetHiddenCellNormalizedPos,
 * gets the target position from HiddenCellPosition and tweens to it. The delay and the tween share
 * the scroll view's pointer as their key, so a newer request replaces an older one.
 */
#include "menu/leaderboards/LeaderboardRows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "api/QzCoreAPI.h"
#include "app/state/GameServices.h"
#include "app/state/UserState.h"
#include "engine/Layout.h"
#include "engine/Tween.h"
#include "engine/World.h"

namespace Velmo::Frontend {

using API::Contracts::TopScores;
using API::Contracts::UserLeaderboardScore;

// Places count from 0 here and from 1 in the row. With a topCount of 20, rank 19 adds nothing,
// while rank 25 adds a row with place 26.
std::vector<UserLeaderboardScore> LeaderboardDisplayRows::Build(const std::optional<TopScores>& periodScores, int localUserId,
                                                                 int topCount) {
    std::vector<UserLeaderboardScore> rows;
    // A negative topCount would become a huge size in the cast, hence the floor at 0. The extra
    // one is room for the own row.
    rows.reserve(static_cast<std::size_t>(std::max(topCount, 0)) + 1);
    if (!periodScores) return rows;
    rows.insert(rows.end(), periodScores->topScores.begin(), periodScores->topScores.end());
    if (!periodScores->rank || *periodScores->rank < topCount || !UserState::Profile().value()) return rows;
    // The server may send more rows than topCount, so a rank past it does not prove the player is
    // missing from the list.
    for (const auto& row : rows)
        if (row.profile && row.profile->userId == localUserId) return rows;
    // The server's score may carry a fraction; a row shows whole points.
    const double score = periodScores->score.value_or(0.0);
    const double truncated = std::trunc(score);
    // Converting a double outside the int range is undefined, so the value is clamped first, and
    // NaN or infinity becomes 0.
    const int whole = std::isfinite(truncated)
                          ? static_cast<int>(std::clamp(truncated, static_cast<double>(std::numeric_limits<int>::min()),
                                                        static_cast<double>(std::numeric_limits<int>::max())))
                          : 0;
    // The cap is applied in 64 bits, before the narrowing cast.
    const auto place = std::min<std::int64_t>(*periodScores->rank + 1, std::numeric_limits<int>::max());
    rows.push_back(CreateLocalScore(static_cast<int>(place), whole));
    return rows;
}

UserLeaderboardScore LeaderboardDisplayRows::CreateLocalScore(int rank, int score) {
    UserLeaderboardScore row;
    // Keeps just the public part of the profile. With nobody signed in the row has no profile but
    // still gets its rank and score.
    if (const auto& profile = UserState::Profile().value()) row.profile = static_cast<const API::Contracts::PublicUserProfile&>(*profile);
    row.rank = rank;
    row.score = score;
    return row;
}

std::optional<int> LeaderboardDisplayRows::LocalUserId() {
    if (const auto& profile = UserState::Profile().value()) return profile->userId;
    if (auto* api = GameServices::API()) return api->apiConfigProvider().userId();
    return std::nullopt;
}

void LeaderboardScroll::ScrollToCellIfHidden(Engine::ScrollRect* scrollRect, Engine::Node* cell) {
    if (!scrollRect || !cell) return;
    Engine::World& world = scrollRect->world();
    const Engine::TweenKey id = scrollRect;
    world.tweens().Kill(id, false);
    Engine::Ref<Engine::ScrollRect> scroll(scrollRect);
    // Handles are captured instead of pointers because the popup or the cell may be gone when the
    // delay ends.
    Engine::NodeHandle target = cell->Handle();
    world.tweens()
        .DelayedCall(kDelay,
                     [scroll, target] {
                         Engine::ScrollRect* s = scroll.Get();
                         Engine::Node* c = target.Get();
                         // A pooled cell can be switched off during the wait, and its position
                         // would then mean nothing.
                         if (!s || !c || !c->activeInHierarchy()) return;
                         // Freshly filled rows may not be laid out yet, so the layout is forced
                         // before the corners are measured.
                         if (Engine::Node* content = s->content.Get()) s->world().layout().ForceRebuildImmediate(*content);
                         float position = 0;
                         if (!TryGetHiddenCellNormalizedPos(*s, *c, position)) return;
                         Engine::Ref<Engine::ScrollRect> again(s);
                         s->world()
                             .tweens()
                             .To([again] { return again ? again->verticalNormalizedPosition() : 0.0f; },
                                 [again](float v) {
                                     if (again) again->SetVerticalNormalizedPosition(v);
                                 },
                                 position, kDuration)
                             .SetEase(Engine::Ease::OutCubic)
                             .SetId(static_cast<Engine::TweenKey>(s));
                     },
                     true)
        .SetId(id);
}

bool LeaderboardScroll::TryGetHiddenCellNormalizedPos(Engine::ScrollRect& scrollRect, Engine::Node& cell, float& normalizedPos) {
    normalizedPos = scrollRect.verticalNormalizedPosition();
    Engine::Node* viewport = scrollRect.viewport.Get();
    if (!viewport) viewport = &scrollRect.node();
    Engine::Node* content = scrollRect.content.Get();
    if (!content) return false;
    Geometry g;
    const Engine::Rect view = viewport->rect().rect();
    g.viewportBottom = view.y;
    g.viewportTop = view.y + view.height;
    g.viewportHeight = view.height;
    g.contentHeight = content->rect().rect().height;
    g.contentAnchoredY = content->rect().anchoredPosition().y;
    Engine::Vec3 corners[4];
    cell.rect().GetWorldCorners(corners);
    const Engine::Vec3 bottom = viewport->rect().InverseTransformPoint(corners[0]);
    const Engine::Vec3 top = viewport->rect().InverseTransformPoint(corners[2]);
    // Taking the minimum and maximum keeps bottom below top whichever corner is higher.
    g.cellBottom = std::min(bottom.y, top.y);
    g.cellTop = std::max(bottom.y, top.y);
    return HiddenCellPosition(g, normalizedPos, normalizedPos);
}

// Position 1 is the top of the list and 0 the end. Example: content 1000, viewport 400 from -200
// to 200, anchored y 100, cell from -350 to -246. The band starts at -196, so shift is -154, t is
// 254 / 600 and the result is about 0.577.
bool LeaderboardScroll::HiddenCellPosition(const Geometry& g, float current, float& normalizedPos) {
    normalizedPos = current;
    const float scrollable = g.contentHeight - g.viewportHeight;
    // Content that fits the viewport cannot scroll, and the division below needs a positive value.
    if (scrollable <= 0) return false;
    const float bandBottom = g.viewportBottom + kMargin, bandTop = g.viewportTop - kMargin;
    float shift = 0;
    // The top edge is tested first, so a cell taller than the band is aligned by its top.
    if (g.cellTop > bandTop) shift = g.cellTop - bandTop;
    else if (g.cellBottom < bandBottom) shift = g.cellBottom - bandBottom;
    else return false;
    // The first and last rows may not reach the margin, so the clamp stops at the ends of the
    // list.
    const float t = std::clamp((g.contentAnchoredY - shift) / scrollable, 0.0f, 1.0f);
    normalizedPos = 1 - t;
    // A difference this small is rounding, not movement, and starts no tween.
    const float tolerance = std::max(1e-6f * std::max(std::fabs(normalizedPos), std::fabs(current)), std::numeric_limits<float>::epsilon());
    return std::fabs(normalizedPos - current) > tolerance;
}

}  // namespace Velmo::Frontend
