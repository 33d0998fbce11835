#pragma once
// The computer player's tree for the match server: the compiled file of the build (or install) tree,
// found from the executable's folder unless named on the command line.
#include <filesystem>
#include <memory>

#include "ai/behaviors/BehaviorTree.h"

namespace Peers::MatchServer {

// The first of <dir>/assets/ai/zorva.bt, <dir>/../share/zorva/assets/ai/zorva.bt and then
// <parent>/assets/ai/zorva.bt for each parent folder of <dir> that holds one (a build tree keeps
// the executable in a subfolder); <dir>/assets/ai/zorva.bt when none exists.
std::filesystem::path DefaultZorvaTreePath(const std::filesystem::path& executable);

// Throws std::runtime_error naming the file when it is missing or holds no tree.
std::shared_ptr<const Game::Libs::Behaviors::BehaviorTree> LoadZorvaTree(const std::filesystem::path& file);

}  // namespace Peers::MatchServer
