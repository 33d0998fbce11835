#pragma once
// The screen, root canvases with their scaler, canvas groups and rectangular masks.
#include <optional>

#include "core/Event.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace Engine {

class World;
class Node;
class Camera;

enum class ScreenOrientation { Landscape, Portrait };

// Window size in pixels and the safe area (the full window on a desktop, or a test override).
class Screen {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    void SetSize(int width, int height);
    float aspect() const { return height_ > 0 ? static_cast<float>(width_) / static_cast<float>(height_) : 1.0f; }
    ScreenOrientation orientation() const {
        return width_ >= height_ ? ScreenOrientation::Landscape : ScreenOrientation::Portrait;
    }
    Rect safeArea() const { return safeAreaOverride ? *safeAreaOverride : Rect{0, 0, float(width_), float(height_)}; }
    std::optional<Rect> safeAreaOverride;
    Core::Event<int, int> OnResized;

private:
    int width_ = 1280, height_ = 720;
};

// A canvas. On a root node it maps canvas units to screen pixels with its scale factor; on a
// nested node with overrideSorting it draws and hit-tests its subtree as a layer of its own,
// ordered by sortingOrder (higher is in front; equal orders keep tree order).
class Canvas : public Component {
public:
    bool overrideSorting = false;
    int sortingOrder = 0;

    float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float f) { scaleFactor_ = f > 0 ? f : 1.0f; }
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The aspect of the canvas camera (the screen's).
    float cameraAspect() const;
    // The canvas camera (the world's main camera: world space is the screen).
    Camera& worldCamera() const;
    // Letterboxing (a root canvas): the canvas keeps this size in canvas units, centred on the
    // screen; drawing and pointer hits outside it are cut off. Unset: the canvas covers the screen.
    const std::optional<Vec2>& referenceSize() const { return referenceSize_; }
    void SetReferenceSize(std::optional<Vec2> size) { referenceSize_ = size; }
    // The screen area of a letterboxed root canvas, in pixels from the bottom-left.
    std::optional<Rect> ViewportRect() const;
    // The sort order the subtree of `node` draws with (its nearest overriding canvas, else 0).
    static int SortOrderOf(const Node& node);

    // Sizes every root canvas to the screen (called by the frame loop).
    static void UpdateRootCanvases(World& world);
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

private:
    float scaleFactor_ = 1.0f;
    std::optional<Vec2> referenceSize_;
};

// Scales the root canvas with the screen: scale = 2^lerp(log2(W/Rw), log2(H/Rh), match). In
// Letterbox mode the canvas is the reference resolution exactly, scaled to fit the screen
// (min(W/Rw, H/Rh)) and centred, with bars where the aspects differ.
class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, Letterbox };
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0;  // 0 matches width, 1 height
    float constantScaleFactor = 1;

    void Handle();
    static float ScaleForScreen(Vec2 screen, Vec2 reference, float match);
    static float LetterboxScale(Vec2 screen, Vec2 reference);
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

protected:
    void OnEnable() override { Handle(); }
    void OnUpdate() override { Handle(); }
    // The scale-with-screen-size step; a subclass may set the match first and call the base.
    virtual void HandleScaleWithScreenSize();
    void SetScaleFactor(float f);
};

// Alpha multiplied and the two flags combined down the tree (unless ignoreParentGroups).
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
// The combined canvas-group state at a node (its own groups included).
GroupState EffectiveGroupState(const Node& node);

// Clips drawing and pointer hits of its subtree to its own rectangle.
class RectMask : public Component {
public:
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace Engine
