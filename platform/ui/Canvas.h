#pragma once
// The root of a widget tree. A screen-overlay canvas covers the whole screen and is drawn over the 3D view;
// a world-space canvas is a flat panel placed in the scene (the minimap on the cabin display) and takes no
// pointer input. Widgets are laid out in reference pixels: the canvas scales them so that the reference
// resolution fills the screen, blending between fitting the width and the height by matchWidthOrHeight.
//
// A canvas below another canvas is part of its parent's tree (same sorting), but disabling it hides its own
// subtree. Disabling the component hides the whole canvas and stops it taking input.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class GameObject;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Canvases with a higher order are drawn over (and hit before) lower ones; equal orders by creation.
    int sortingOrder = 0;
    // Layout size in reference pixels; (0, 0) lays out in screen pixels unscaled.
    Vector2 referenceResolution{1280.0f, 720.0f};
    // 0 scales with the screen width, 1 with the height, between blends the two.
    float matchWidthOrHeight = 0.5f;
    // Scale so that the whole reference area fits on the screen (the smaller of the width and height
    // scales) and the spare room goes to the longer side; matchWidthOrHeight is then unused. A layout made
    // for the reference shape keeps its corners apart on any window.
    bool expand = false;

    // Screen pixels per reference pixel for a screen of this size (1 for world-space canvases).
    float ScaleFactor(Vector2 screenSize) const;
    // The canvas at the top of this one's tree (itself when it has no canvas above).
    Canvas* rootCanvas() const;
    bool isRootCanvas() const { return rootCanvas() == this; }
    // Drawn and hit-tested: enabled, active in the hierarchy, and every canvas above it enabled too.
    bool isVisible() const;
    // Active objects of this canvas's tree in drawing order (parents before children, earlier siblings
    // first), stopping at disabled canvases below this one. The canvas's own object comes first.
    // Kept until objects come, go, move or are (de)activated, or a component is enabled or disabled: the
    // HUD and the event system ask for it several times a frame.
    std::vector<GameObject*> ObjectsInDrawOrder() const;
    // Visible root canvases of the loaded scenes, bottom first; screen-overlay ones come after (over) every
    // world-space one.
    static std::vector<Canvas*> RootCanvasesInDrawOrder();

private:
    mutable std::vector<GameObject*> drawOrder_;
    mutable std::uint64_t drawOrderStructure_ = 0, drawOrderActivation_ = 0;
};

}  // namespace platform
