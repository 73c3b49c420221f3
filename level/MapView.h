#pragma once
// The full map of the outside views: the HUD's minimap in its full layout over an opaque backdrop that
// covers the whole driving screen, centred on the bus, with the map's own small HUD (its full-screen-only
// objects: clock, next stop, speed, close button). Tapping the small map, the map key or the pad's map
// button opens it; the same again, its close button or Esc close it.
//
// It opens only while the engine runs, outside the cabin view (whose display keeps its own map), with the
// map unlocked and no panel open. While it is open the bus waits on its hand brake and the clock stands,
// as under the pause panel: the map hides the road, and a bus driven blind would only find a pedestrian.
// It closes by itself when it may no longer be open (the engine stops, the cabin view, the level ends).

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class Canvas;
class GameObject;
class RectTransform;
}  // namespace platform

namespace game {

class GameManager;

class MapView : public platform::Component {
public:
    // Side of the map's canvas while it is open, in its own units; the canvas is scaled to fill the frame,
    // so the map's objects keep their proportions at any window size.
    static constexpr float kSide = 300.0f;
    // Room kept for the view's top bar and at the other edges, in reference pixels.
    static constexpr float kTopBar = 112.0f;
    static constexpr float kMargin = 16.0f;

    platform::Ref<GameManager> manager;
    // Shown while open: the backdrop and the parent of the map's full-screen-only objects.
    platform::Ref<platform::GameObject> view;
    // Where the map's canvas sits while open (kept square, as large as the window allows).
    platform::Ref<platform::RectTransform> frame;
    // The unlock offer, which blinks when a locked map is asked for.
    platform::Ref<platform::GameObject> offer;
    // The offer's own canvas, drawn exactly while the small map's is (not at a stop with the engine off).
    platform::Ref<platform::Canvas> offerCanvas;

    bool isOpen() const { return open_; }
    // The map may open now: engine running, outside the cabin view, unlocked, no panel, level playing.
    bool CanOpen() const;
    void Open();
    void Close();
    // Opens or closes (the small map's tap and the map key).
    void Toggle();

    void Update() override;

private:
    // Places the frame and the map's canvas for the window's size.
    void Lay();
    bool CanStayOpen() const;
    platform::Routine Nudge();

    bool open_ = false;
    bool nudging_ = false;
};

}  // namespace game
