/*
 * Builds the rules engine with its computer players attached, either fresh from options and a seed
 * or by replaying a saved record. Both routes end in the same step, which loads the behaviour tree
 * and throws if there is none, so no engine is handed out with seats that cannot act. The tree's
 * configuration is shared by the games of one process, while naming the seats is left to separate
 * calls on the finished engine.
 */
#include "table/game/ZorvaSinglePlayerEngine.h"

#include <limits>
#include <random>
#include <stdexcept>

#include "ai/zorva/ZorvaAIBehavior.h"
#include "ai/zorva/ZorvaBehaviorTypes.h"
#include "app/state/GameItemCatalog.h"
#include "app/state/GameServices.h"
#include "app/state/UserState.h"
#include "io/AppPaths.h"
#include "ui/widgets/UIKit.h"

namespace Velmo::Frontend {

using namespace Game::Zorva;
namespace B = Game::Libs::Behaviors;

namespace {
// The compiled tree is a build product: in the asset folder of an installed game, else in the
// assets of the build tree the executable sits in.
std::filesystem::path FindTreeFile() {
    const std::filesystem::path relative = std::filesystem::path("assets") / "ai" / "zorva.bt";
    std::error_code ec;
    const std::filesystem::path installed = Io::AppPaths::Current().assets / "ai" / "zorva.bt";
    // The error_code overload makes an unreadable or missing path count as "not a file" instead of
    // throwing.
    if (std::filesystem::is_regular_file(installed, ec)) return installed;
    // Climbs from the executable's folder: for build/bin/app it tries
    // build/bin/assets/ai/zorva.bt, then build/assets/ai/zorva.bt, and so on upwards.
    for (std::filesystem::path p = Io::AppPaths::ExecutablePath().parent_path(); !p.empty(); p = p.parent_path()) {
        if (std::filesystem::is_regular_file(p / relative, ec)) return p / relative;
        // The parent of a root path is the root itself, so without this stop the loop would never
        // end.
        if (p == p.root_path()) break;
    }
    // Nothing was found: the installed path is returned anyway, and the missing file shows up when
    // the tree is loaded.
    return installed;
}
}  // namespace

B::BehaviorTreeConfig& ZorvaSinglePlayerEngine::BehaviorTreeAsset() {
    // Built once, on first use, so the file search runs a single time and later games keep the
    // path it found. The tree itself is loaded in AttachComputerPlayer.
    static B::BehaviorTreeConfig config = [] {
        B::BehaviorTreeConfig c("ZorvaBehaviorTree", ZorvaBehaviorRegistry());
        c.behaviorTreeAsset = std::make_shared<B::FileBinaryAsset>(FindTreeFile().string());
        return c;
    }();
    return config;
}

std::filesystem::path ZorvaSinglePlayerEngine::SaveFolder() { return Io::AppPaths::Current().persistentData; }

void ZorvaSinglePlayerEngine::AttachComputerPlayer(ZorvaGameCore& engine) {
    std::shared_ptr<const B::BehaviorTree> tree = BehaviorTreeAsset().Load(true);
    // Checked before the behaviours are enabled, so the engine is not left with computer seats
    // that hold a null tree.
    if (!tree) throw std::runtime_error("The computer player's tree holds no tree");
    ZorvaAIBehavior::EnableAIBehaviors(engine, std::move(tree));
}

std::unique_ptr<ZorvaGameCore> ZorvaSinglePlayerEngine::CreateConfiguredSinglePlayerGame(const ZorvaOptions& options,
                                                                                        std::int32_t seed,
                                                                                        std::filesystem::path saveFolder) {
    auto engine = ZorvaGameCore::CreateSinglePlayerGame(options, seed, options.ResolvePlayTimers(nullptr), std::move(saveFolder));
    engine->autoSkipComputerDoubling = false;
    engine->EnableAutoplayTimeouts(false);
    AttachComputerPlayer(*engine);
    return engine;
}

std::unique_ptr<ZorvaGameCore> ZorvaSinglePlayerEngine::LoadConfiguredGame(std::shared_ptr<ZorvaGameHistory> history,
                                                                          std::filesystem::path saveFolder) {
    // Copied before the history is moved into LoadGame below, since the pointer is empty after the
    // move. A missing history or one without options gives the default options.
    const ZorvaOptions options = history && history->options ? *history->options : ZorvaOptions();
    auto engine = ZorvaGameCore::LoadGame(std::move(history), std::move(saveFolder));
    // A new game receives its timers on creation; LoadGame takes none, so they are set on the
    // replayed engine.
    engine->SetPlayTimers(options.ResolvePlayTimers(nullptr));
    engine->autoSkipComputerDoubling = false;
    engine->autoPlayCardInLastRound = true;
    engine->SetAIEnabled(true);
    engine->EnableAutoplayTimeouts(false);
    AttachComputerPlayer(*engine);
    return engine;
}

void ZorvaSinglePlayerEngine::SeatLocalPlayer(ZorvaGameCore& engine) {
    // The profile is looked up only when the services exist. Without them, or with no profile
    // loaded, control falls through to the guest seat below.
    if (GameServices::API()) {
        const auto& profile = UserState::Profile().value();
        if (profile) {
            engine.SeatLocalPlayer(0, FrontendExtensions::GetFriendlyUsername(*profile), profile->avatarId);
            return;
        }
    }
    const auto avatars = GameItemCatalog::Shared().GetAvatarGameItems();
    // With an empty catalogue the avatar id is 0.
    engine.SeatLocalPlayer(0, "Guest", avatars.empty() ? 0 : avatars.front()->id());
}

void ZorvaSinglePlayerEngine::AssignComputerCharacters(ZorvaGameCore& engine) {
    std::vector<Game::Common::AvatarDefinition> definitions;
    for (const auto& item : GameItemCatalog::Shared().GetAvatarGameItems())
        if (item) definitions.emplace_back(item->id(), item->englishName());
    // An empty catalogue still reaches the engine, as a catalogue without definitions.
    engine.AssignComputerCharacters(Game::Common::AvatarCatalog(std::move(definitions)));
}

std::int32_t ZorvaSinglePlayerEngine::NewSeed() {
    std::mt19937 source{std::random_device{}()};
    // Both bounds are inclusive, so the result runs from 0 to 2147483646 and the largest 32-bit
    // value is not drawn.
    return std::uniform_int_distribution<std::int32_t>(0, std::numeric_limits<std::int32_t>::max() - 1)(source);
}

}  // namespace Velmo::Frontend
