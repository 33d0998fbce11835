// The computer player's behaviour-tree file (binary) and its JSON source, read against the game's
// registry and written back.
#include "FuzzInput.h"
#include "ai/behaviors/BehaviorTreeSerializer.h"
#include "ai/behaviors/BehaviorTreeSource.h"
#include "ai/zorva/ZorvaBehaviorTypes.h"
#include "core/MsgPack.h"

namespace Behaviors = Game::Libs::Behaviors;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto& registry = Game::Zorva::ZorvaBehaviorRegistry();
    const auto bytes = Fuzz::Bytes(data + 1, size - 1);
    std::unique_ptr<Behaviors::BehaviorTree> tree;
    try {
        if (data[0] & 1) tree = Behaviors::CompileTreeSourceText(Fuzz::Text(data + 1, size - 1), registry);
        else tree = Behaviors::BehaviorTreeSerializer::Deserialize(bytes, registry);
    } catch (const Behaviors::BehaviorTreeFormatError&) {
    } catch (const Behaviors::TreeSourceError&) {
    } catch (const Core::MsgPackError&) {
    }
    if (!tree) return 0;
    // A tree that was read is one the format holds: writing it back and reading that must work.
    const auto again = Behaviors::BehaviorTreeSerializer::Serialize(tree.get(), registry);
    Behaviors::BehaviorTreeSerializer::Deserialize(again, registry);
    Behaviors::DumpTreeSource(*tree, registry);
    return 0;
}
