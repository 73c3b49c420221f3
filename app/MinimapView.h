#pragma once
// The picture inside the HUD's map: a top-down orthographic camera over the map's target, drawing into a
// render target that the widget painter shows in the map's rectangle. It covers the map's range across its
// width and height and turns with the target as the map does, so the markers placed by Minimap::MapPoint
// sit on the drawn streets. The camera draws a few times a second, and only while a map is on screen. A
// picture is spread over two frames so no one frame pays for all of it: its first part is drawn once the
// frame before has been painted, the rest (from the same view) at the start of the frame that shows it.

#include <memory>

#include "platform/core/Ref.h"

namespace platform {
class Camera;
class GameObject;
class GlRenderer;
class Minimap;
class Texture;
}  // namespace platform

namespace game {

class MinimapView {
public:
    static constexpr const char* kTextureName = "FrontEndMinimap";
    static constexpr const char* kFullTextureName = "FrontEndMinimapFull";
    // Render target size in pixels (square: the map spans its range both ways), and on the full map, which
    // fills most of the window's height.
    static constexpr int kSize = 256;
    static constexpr int kFullSize = 768;
    // The camera draws on every kEvery-th frame.
    static constexpr int kEvery = 4;
    // Of the still city's squares in the picture, the nearer share drawn with its first part (with what
    // moves), the rest with the frame that shows it.
    static constexpr float kFirstPart = 0.5f;

    // Before the frame is drawn: places the camera over shown (the map drawn last frame; nullptr turns the
    // camera off). The camera object lives in the scene and is made again after a scene load.
    void Prepare(const platform::Minimap* shown);
    // After the frame's HUD is painted: begins the next frame's picture (see above) when it is due.
    void DrawAhead(platform::GlRenderer& renderer);
    // The map picture's OpenGL texture, 0 until the camera has drawn once.
    unsigned Texture(const platform::GlRenderer& renderer) const;
    // The full map is open over its opaque backdrop, which hides the whole 3D view (as of the last Prepare).
    bool coversScreen() const { return covers_; }
    // Goes up on each frame the camera draws, so whoever shows the picture knows when its pixels changed.
    unsigned pictureVersion() const { return pictures_; }

private:
    platform::Ref<platform::GameObject> object_;
    std::shared_ptr<platform::Texture> target_, fullTarget_;
    bool full_ = false;
    bool covers_ = false;
    int frames_ = 0;
    bool shown_ = false;  // a map was shown at the last Prepare
    bool begun_ = false;  // a picture's first part is in the target, its rest not yet
    unsigned pictures_ = 0;
};

}  // namespace game
