// The declarations are spoken: each seat's with its first card of the hand, a king and queen of trump
// when they are declared.
#include <set>

#include "TableLifeSupport.h"
#include "media/Audio.h"

using namespace TableLife;

// ---- declarations are spoken

namespace {
using Line = std::pair<int, std::string>;  // an avatar and one of its lines

// Voice sets with only the declaration lines, recording each line an avatar's set loads (a set
// loads a line when it is first spoken).
ZorvaVoiceServices DeclarationVoices(std::set<Line>& loaded) {
    ZorvaVoiceServices services = ZorvaVoiceServices::Defaults();
    services.isOffline = [] { return false; };
    services.voiceSetOfAvatar = [&loaded](int avatar) {
        std::vector<std::pair<std::string, std::string>> lines;
        for (const char* cue : {"Sira", "Fifty", "Hundred", "FourHundred", "Zorva"}) lines.emplace_back(cue, cue);
        return std::make_shared<DynamicVoiceBundle>(lines, [&loaded, avatar](const std::string& file) -> Core::Task<AudioClipRef> {
            loaded.insert({avatar, file});
            co_return Media::AudioClip::FromSamples(std::vector<float>(100, 0.f), 1, 1000, file);
        });
    };
    return services;
}
}  // namespace

TEST_F(SinglePlayerTable, EachSeatSpeaksItsDeclarationsWithItsFirstCardAndTheZorvaWhenDeclared) {
    std::set<Line> loaded;
    // Voice lines play with animations on.
    ZorvaGameScene& scene = NewTable(BriskOptions(), 5, true, true,
                                     [&](ZorvaGameScene& s) { s.voiceServices = DeclarationVoices(loaded); });
    ZorvaGameCore& game = *scene.game();
    std::set<Line> expected;
    std::set<int> firstCardSeen;
    int zorvas = 0;
    Core::SubscriptionBag watch;
    watch += game.OnHandWillRestart.Subscribe([&] { firstCardSeen.clear(); });
    watch += game.OnPlayerDidPlayCard.Subscribe([&](ZorvaPlayer& p, const Card&) {
        if (!game.roundTricks().empty() || !firstCardSeen.insert(p.seatingIndex).second) return;
        for (const ZorvaProject& project : p.projects)
            if (ZorvaProject::IsCommittedDeclaration(&project) && project.type != ProjectType::None)
                expected.insert({p.avatarID, Game::Zorva::ToString(project.type)});
    });
    watch += game.OnPlayerDidDeclareProject.Subscribe([&](ZorvaPlayer& p, const ZorvaProject* first, const ZorvaProject* second) {
        if (ZorvaProject::IsCommittedDeclaration(first) && !ZorvaProject::IsCommittedDeclaration(second) &&
            first->type == ProjectType::Zorva) {
            expected.insert({p.avatarID, "Zorva"});
            ++zorvas;
        }
    });
    ASSERT_TRUE(RunUntil([&] { return game.roundSummaries().size() >= 6 || game.IsGameOver(); }, 3600));
    screen.Seconds(2);  // the last lines, one after another
    ASSERT_FALSE(expected.empty()) << "some seat declared in these hands";
    EXPECT_GT(zorvas, 0) << "a king and queen of trump were declared";
    EXPECT_EQ(loaded, expected);
}
