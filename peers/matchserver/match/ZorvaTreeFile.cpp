/*
 * Finds the compiled behaviour tree by probing the disk outward from the executable's folder, then
 * loads it, turning each failure it meets into an error that names the file.
 */
#include "peers/matchserver/match/ZorvaTreeFile.h"

#include <stdexcept>
#include <system_error>

#include "ai/behaviors/BehaviorTreeConfig.h"
#include "ai/zorva/ZorvaBehaviorTypes.h"

namespace Peers::MatchServer {

namespace fs = std::filesystem;

fs::path DefaultZorvaTreePath(const fs::path& executable) {
    const fs::path relative = fs::path("assets") / "ai" / "zorva.bt";
    const fs::path dir = executable.parent_path();
    // With an error code the probes don't throw: a folder that cannot be read just counts as
    // holding no file.
    std::error_code ec;
    for (const fs::path& candidate : {dir / relative, dir / ".." / "share" / "zorva" / relative})
        if (fs::is_regular_file(candidate, ec)) return candidate.lexically_normal();
    // A relative path ends on the empty parent: for build/bin/server only build is tried here.
    for (fs::path p = dir.parent_path(); !p.empty(); p = p.parent_path()) {
        if (fs::is_regular_file(p / relative, ec)) return p / relative;
        // The root is its own parent, so without this stop an absolute path would loop forever.
        if (p == p.root_path()) break;
    }
    return dir / relative;
}

std::shared_ptr<const Game::Libs::Behaviors::BehaviorTree> LoadZorvaTree(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) throw std::runtime_error("no behaviour tree file at " + file.string());
    Game::Libs::Behaviors::BehaviorTreeConfig config("zorva", Game::Zorva::ZorvaBehaviorRegistry());
    config.behaviorTreeAsset = std::make_shared<Game::Libs::Behaviors::FileBinaryAsset>(file.string());
    std::shared_ptr<const Game::Libs::Behaviors::BehaviorTree> tree;
    try {
        tree = config.Load(false);
    } catch (const std::exception& e) {
        throw std::runtime_error("cannot read the behaviour tree " + file.string() + ": " + e.what());
    }
    // A null tree throws too, so callers never receive null.
    if (!tree) throw std::runtime_error("no behaviour tree in " + file.string());
    return tree;
}

}  // namespace Peers::MatchServer
