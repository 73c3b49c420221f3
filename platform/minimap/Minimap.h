#pragma once
// The map in the corner of the driving screen. It follows a target (the player's bus), has two layouts, small
// and full screen, with a list of objects shown only in each, and draws a marker for every map item (see
// MinimapItem). This is the map's model; the front-end draws it: the map area at rect(), centred on the
// target, `range` metres across, and every marker of Markers() at MapPoint(its world position).
//
// The full-screen flag is one for every map and every user. The object lists switch only when allowed by
// switchObjectsWhen (the game: while the engine runs); afterSmallLayout lets the game re-hide objects the
// small-layout list has just shown.

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class MinimapItem;

// One marker to draw: the marker copy and where it stands in the world.
struct MinimapMarker {
    Ref<GameObject> marker;
    Vector3 position{};
    // Heading of the marker, degrees about the vertical (0 = world +Z).
    float heading = 0.0f;
};

class Minimap : public Component {
public:
    // The map is in its full layout; shared by every map and every user.
    static inline bool isFullScreen = false;

    // What the map centres on and turns with; none shows the last placement.
    Ref<GameObject> target;
    // Shown only in the full layout / only in the small layout (when switchObjectsWhen allows).
    std::vector<Ref<GameObject>> fullScreenObjects;
    std::vector<Ref<GameObject>> smallScreenObjects;
    // Map area in screen fractions (0..1 of the width and height, origin top left), per layout.
    Rect smallRect{0.74f, 0.04f, 0.24f, 0.32f};
    Rect fullRect{0.1f, 0.1f, 0.8f, 0.8f};
    // Metres of the world across the map area (width and height alike), per layout.
    float smallRange = 160.0f;
    float fullRange = 480.0f;
    // The map turns so the target heads up; false keeps north (+Z) up.
    bool rotateWithTarget = true;
    // Asked at every size toggle: the object lists switch only when it returns true; none = always.
    std::function<bool()> switchObjectsWhen;
    // Called at a size toggle that switched the lists to the small layout.
    std::function<void()> afterSmallLayout;
    // The way to go, as world-space polylines the front-end draws over the picture in the full layout (the
    // ribbon on the road is too thin to see there); none draws no route.
    std::function<std::vector<std::vector<Vector3>>()> route;

    // Follows t (null clears the target).
    void SetTarget(GameObject* t);
    // Flips isFullScreen and lays the map out in the new layout; switches the object lists (see above).
    void ToggleSize();
    // The map area and range of the current layout.
    Rect rect() const { return isFullScreen ? fullRect : smallRect; }
    float range() const { return isFullScreen ? fullRange : smallRange; }
    // World point to map point: (0, 0) top left of the map area, (1, 1) bottom right; the target sits at
    // (0.5, 0.5). Points outside the range land outside 0..1.
    Vector2 MapPoint(Vector3 world) const;

    // The first live map, for a picture of the map that is not under its component (the cabin display's),
    // or nullptr.
    static Minimap* First();
    // Every marker of the active map items whose copy exists, in item creation order.
    static std::vector<MinimapMarker> Markers();
    // The live map items (active or not), in creation order.
    static std::vector<MinimapItem*> Items();

    void Awake() override;
    // Keeps the target's last placement for when it goes.
    void LateUpdate() override;

private:
    friend class MinimapItem;
    static void Register(MinimapItem* item);
    static void EnsureResetRegistered();
    // Last placement of the target, kept when it goes.
    Vector3 centre_{};
    float heading_ = 0.0f;
};

// An object that shows on the map. Giving it a marker template makes a copy of the template, named after the
// template followed by "(Clone)", as a child of the item (so it stands where the item stands and goes with
// it). A later template replaces the item's copy.
class MinimapItem : public Component {
public:
    // The template in use; none shows nothing.
    Ref<GameObject> markerTemplate;

    // Destroys the item's current copy (if any) and makes a copy of templ (none: no marker).
    void SetMarkerTemplate(GameObject* templ);
    // The copy on the map now, or null.
    GameObject* marker() const { return marker_.get(); }

    MinimapItem();
    MinimapItem(const MinimapItem& o);
    void OnAfterClone(const CloneMap& map) override;

private:
    Ref<GameObject> marker_;
};

}  // namespace platform
