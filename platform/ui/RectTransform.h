#pragma once
// Where a widget sits on its canvas. Each rectangle is placed inside its parent's rectangle:
//   the anchors (0..1 of the parent's width and height, (0, 0) the lower-left corner) mark a reference area;
//   anchorMin == anchorMax pins the widget to one point, anchorMin.x 0 and anchorMax.x 1 stretch it across;
//   sizeDelta is the size added to the anchored area (the whole size when the anchors meet);
//   anchoredPosition moves the pivot away from its point in the anchored area;
//   pivot (0..1 of the widget's own size) is the point the widget is placed, scaled and turned around.
// Values are in the canvas's reference pixels. The object's Transform adds its local scale (x, y) around
// the pivot, nesting down the tree; its local z rotation turns the drawing but not the hit area.
// Objects between a widget and its canvas without a RectTransform pass their parent's rectangle through.
//
// Screen rectangles are in screen pixels with the origin at the lower-left corner and y up (as touches and
// pointer positions are): in a Rect, x and y are the lower-left corner. For a world-space canvas they are
// in the canvas's own units around its pivot; outside any canvas the widget is laid out on the whole
// screen, unscaled.

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Canvas;

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.0f, 0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};

    // The widget's rectangle on a screen of screenSize pixels (lower-left corner, y up).
    Rect GetScreenRect(Vector2 screenSize) const;
    // The same on the current Screen.
    Rect GetScreenRect() const;
    // The four corners in screen pixels: lower-left, upper-left, upper-right, lower-right.
    std::array<Vector2, 4> GetScreenCorners(Vector2 screenSize) const;
    // The rectangle in window coordinates for drawing: x, y the top-left corner, y down.
    Rect GetGuiRect(Vector2 screenSize) const;
    // The screen point is inside the rectangle (edges included at the lower-left, excluded at the
    // upper-right).
    bool Contains(Vector2 screenPoint, Vector2 screenSize) const;
    bool Contains(Vector2 screenPoint) const;
    // Counter-clockwise drawing rotation in degrees: the local z rotations from here up to the canvas.
    float ScreenRotation() const;
    // The canvas at the top of this widget's tree, or nullptr outside any canvas.
    Canvas* canvas() const;
};

}  // namespace platform
