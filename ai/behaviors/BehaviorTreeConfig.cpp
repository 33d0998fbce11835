/*
 * Reads tree bytes from an asset, turns them into a tree and keeps the last result for reuse.
 */
#include "ai/behaviors/BehaviorTreeConfig.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace Game::Libs::Behaviors {

// Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path becomes the
// name.
FileBinaryAsset::FileBinaryAsset(const std::string& path)
    : BinaryAsset(path.substr(path.find_last_of('/') + 1), path), path_(path) {}

std::vector<std::uint8_t> FileBinaryAsset::Bytes() const {
    std::ifstream in(path_, std::ios::binary);
    if (!in) throw std::runtime_error("Could not open behaviour tree file '" + path_ + "'.");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::shared_ptr<BehaviorTree> BehaviorTreeConfig::Load(bool cached, const SerializerConfigure& configure) {
    if (!behaviorTreeAsset) return nullptr;
    // A hit compares only the asset identity, so changed bytes under the same identity or a
    // different configure have no effect; pass false to reload.
    if (cached && _loadedBehaviorTree && behaviorTreeAsset->Identity() == loadedBehaviorTreeId)
        return _loadedBehaviorTree;
    std::vector<std::uint8_t> bytes = behaviorTreeAsset->Bytes();
    std::shared_ptr<BehaviorTree> tree = BehaviorTreeSerializer::Deserialize(bytes, *registry_, configure);
    if (tree) tree->DebugVersionIdentity = BehaviorTreeDebugVersionIdentity::Create(this, bytes);
    _loadedBehaviorTree = tree;
    loadedBehaviorTreeId = behaviorTreeAsset->Identity();
    return tree;
}

}  // namespace Game::Libs::Behaviors
