#pragma once
// What a renderer receives each frame: the visible graphics in draw order (back to front), each
// with its world matrix, local rectangle, colour with the canvas-group alpha applied and an
// optional screen-space clip. The media layer implements IRenderer (window, offscreen PNG);
// headless runs set none and draw nothing.
#include <optional>
#include <vector>

#include "engine/Math.h"

namespace Engine {

class World;
class Graphic;
class Node;

struct DrawItem {
    const Graphic* graphic = nullptr;
    const Node* node = nullptr;
    Mat4 world;            // local → screen pixels (orthographic: drop z)
    Rect rect;             // the node's rectangle in its local space
    Color color;           // graphic colour, alpha multiplied by the canvas groups
    float groupAlpha = 1;  // the canvas groups' combined alpha alone
    std::optional<Rect> clip;  // screen-space clip from enclosing masks
    int sortOrder = 0;
};

struct DrawList {
    int screenWidth = 0, screenHeight = 0;
    std::vector<DrawItem> items;
};

class IRenderer {
public:
    virtual ~IRenderer() = default;
    virtual void Render(const DrawList& list) = 0;
};

// Walks the tree in draw order: roots and children in sibling order, subtrees of sorting-override
// canvases as layers by sort order. Inactive nodes, disabled graphics and fully transparent
// groups are left out.
DrawList BuildDrawList(World& world);

}  // namespace Engine
