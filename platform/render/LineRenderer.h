#pragma once
// A textured strip through a list of points: the route ribbon on the road. Width and colour blend from the
// start of the line to its end. Points are world positions (useWorldSpace) or positions in the object's own
// space. The strip either turns to face the camera (View) or lies across the object's own Z axis, facing -Z
// (TransformZ: an object turned 90 degrees about x lays the strip flat on the road, facing up).
// Texture u runs along the line: once over the whole line (Stretch) or once per metre (Tile), before the
// material's "_MainTex" scale and offset. A non-zero textureScrollSpeed sets this renderer's own "_MainTex"
// offset to speed x time every frame, so the texture flows along the line.

#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace platform {

class LineRenderer : public Renderer {
public:
    enum class Alignment { View, TransformZ };
    enum class TextureMode { Stretch, Tile };

    float startWidth = 1.0f;
    float endWidth = 1.0f;
    // Scales both widths.
    float widthMultiplier = 1.0f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool useWorldSpace = true;
    Alignment alignment = Alignment::View;
    TextureMode textureMode = TextureMode::Stretch;
    // "_MainTex" offset change per second of scaled time, in texture repeats; zero leaves the offset alone.
    Vector2 textureScrollSpeed{0, 0};

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Grows with points at the origin or drops points from the end.
    void setPositionCount(int n);
    // Point i; an index outside 0..positionCount-1 is logged as an error and ignored.
    void SetPosition(int index, Vector3 p);
    // Point i, or the origin outside the range.
    Vector3 GetPosition(int index) const;
    // Replaces every point; the count follows.
    void SetPositions(std::vector<Vector3> points) { positions_ = std::move(points); }
    const std::vector<Vector3>& GetPositions() const { return positions_; }
    // Sets start and end width together.
    void setWidth(float w) { startWidth = endWidth = w; }
    // Sets start and end colour together.
    void setColor(Color c) { startColor = endColor = c; }
    // Width at fraction t (0 start, 1 end) of the line's length, multiplier included.
    float WidthAt(float t) const;

    // The strip as world-space triangles, facing viewerPosition for View alignment; empty below 2 points.
    void BakeMesh(Mesh& out, Vector3 viewerPosition) const;
    // The line's strip lies in world space already.
    Matrix4x4 localToWorldMatrix() const override { return Matrix4x4::identity(); }
    Bounds localBounds() const override;
    Bounds bounds() const override { return localBounds(); }

    void Update() override;

private:
    Vector3 WorldPoint(int i) const;
    std::vector<Vector3> positions_;
};

}  // namespace platform
