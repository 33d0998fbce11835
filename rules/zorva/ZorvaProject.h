#pragma once
// A declared combination of cards (runs of three to five, four of a rank, king and queen of trump)
// and the static rules that classify, find, value and split them.
#include <optional>
#include <string>
#include <vector>

#include "rules/common/Card.h"
#include "rules/zorva/ZorvaTypes.h"

namespace Game::Zorva {

using Common::Card;
using Common::CardBundle;
using Common::CardRank;
using Common::CardSuit;

class ZorvaPlayer;

class ZorvaProject {
public:
    ZorvaProject() = default;
    ZorvaProject(ProjectType type, std::vector<Card> cards) : cards(std::move(cards)), type(type) {}

    std::vector<Card> cards;
    ProjectType type = ProjectType::None;

    int GetScore(ZorvaBidType bid) const;
    int GetRawTablePoints(ZorvaBidType bid) const;
    std::string ToString() const;
    bool operator==(const ZorvaProject& o) const { return type == o.type && cards == o.cards; }

    static std::optional<ZorvaProject> GetProject(const std::vector<Card>& cards, ZorvaBidType bid,
                                                  std::optional<CardSuit> trump = std::nullopt);
    // GetProject's type alone (None where GetProject gives nothing), without building the project.
    static ProjectType GetProjectType(const std::vector<Card>& cards, ZorvaBidType bid);
    static std::optional<ZorvaProject> GetZorvaProject(const std::vector<Card>& allPlayerCards, std::optional<CardSuit> trumpSuit);
    static std::optional<ZorvaProject> FindValidProject(const std::vector<Card>& cards, ZorvaBidType bid,
                                                        std::optional<CardSuit> trump = std::nullopt);
    // Whether FindValidProject finds a combination among distinct plain cards (2 to Ace of the four
    // suits) given as their set form, without building it.
    static bool AnyValidProjectInSet(std::uint64_t set, ZorvaBidType bid);
    // FindAllValidProjects on such a set, appending at most `limit` combinations to `out`.
    static void AppendValidProjectsInSet(std::uint64_t set, ZorvaBidType bid, std::vector<ZorvaProject>& out, std::size_t limit);
    static std::vector<ZorvaProject> FindAllValidProjects(const std::vector<Card>& cards, ZorvaBidType bid,
                                                          std::optional<CardSuit> trump = std::nullopt);
    static bool TryFindBestTwoProjectPartition(const std::vector<Card>& selected, ZorvaBidType bid,
                                               std::optional<CardSuit> trump, std::optional<ZorvaProject>& first,
                                               std::optional<ZorvaProject>& second, int& totalScore);
    static std::vector<int> GetTotalProjectScores(const std::vector<ZorvaPlayer*>& players, ZorvaBidType bid);
    static bool IsCommittedDeclaration(const ZorvaProject* project) {
        return project && project->type != ProjectType::None && !project->cards.empty();
    }
    static bool IsCommittedDeclaration(const std::optional<ZorvaProject>& project) {
        return IsCommittedDeclaration(project ? &*project : nullptr);
    }
};

}  // namespace Game::Zorva
