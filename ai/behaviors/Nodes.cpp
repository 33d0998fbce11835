#include "ai/behaviors/Nodes.h"

namespace Game::Libs::Behaviors {

namespace ListUtils {
// One shared empty list; never modified.
const NodeList EmptyNodeList;
}  // namespace ListUtils

const NodeList& Node::Children() const { return ListUtils::EmptyNodeList; }

}  // namespace Game::Libs::Behaviors
