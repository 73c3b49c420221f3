#pragma once
// The scene's pointer router and the keeper of the selected control. Put one on an object of every scene
// with widgets; the last one enabled is current().
//
// Routing does what a finger does on screen-overlay canvases (world-space canvases take no pointer):
//   a press goes to the topmost raycast target under the point: canvases by sortingOrder, then drawing
//   order within a canvas (children over parents, later siblings over earlier ones). A Graphic that is a
//   raycast target, or a widget object without any Graphic, takes the hit; the press then goes to the
//   nearest enabled Button, Slider or EventTrigger on that object or above it. Whatever is hit blocks
//   everything under it, so a control that is not interactable swallows the press without reacting.
//   Pressing an interactable control selects it; pressing anything else clears the selection.
//   Moves of a held pointer go to the object it pressed (sliders follow, triggers get Drag), wherever it is.
//   Lifting sends PointerUp to the pressed object, and a button clicks when the lift is over that same
//   button (Button::Press, so the interactable rule still applies).
// Screen points are pixels, origin lower-left, y up; screenSize is the screen they refer to.

#include <map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class GameObject;

class EventSystem : public Component {
public:
    // The event system of the scene, or nullptr when none is enabled.
    static EventSystem* current();

    // The selected control, or nullptr (also once it has been destroyed).
    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    // Selects g (nullptr clears the selection).
    void SetSelectedGameObject(GameObject* g) { selected_ = g; }

    // The topmost raycast target under the point, or nullptr.
    GameObject* RaycastAt(Vector2 screenPoint, Vector2 screenSize) const;
    // The object whose widgets a press at the point reaches (nullptr when nothing or a plain graphic is hit).
    GameObject* WidgetAt(Vector2 screenPoint, Vector2 screenSize) const;

    // Pointer events. pointerId is a finger id, or -1 for the left mouse button.
    void PointerDown(int pointerId, Vector2 screenPoint, Vector2 screenSize);
    void PointerMove(int pointerId, Vector2 screenPoint, Vector2 screenSize);
    void PointerUp(int pointerId, Vector2 screenPoint, Vector2 screenSize);
    // Lifts every held pointer where it is without clicking (the window lost focus).
    void CancelPointers();
    // Down and up at one point with a pointer id of its own (kTapPointer), so held fingers are left alone.
    static constexpr int kTapPointer = -100;
    void Tap(Vector2 screenPoint, Vector2 screenSize);
    // The same on the current Screen.
    void PointerDown(int pointerId, Vector2 screenPoint);
    void PointerMove(int pointerId, Vector2 screenPoint);
    void PointerUp(int pointerId, Vector2 screenPoint);
    void Tap(Vector2 screenPoint);
    // The object a held pointer pressed, or nullptr when that pointer is not down.
    GameObject* PressedObject(int pointerId) const;
    // The objects held pointers pressed (each once), for drawing held widgets pressed.
    std::vector<GameObject*> PressedObjects() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Pointer {
        Ref<GameObject> press;
        Vector2 pressPosition;
        Vector2 lastPosition;
    };
    void Release(int pointerId, Vector2 screenPoint, Vector2 screenSize, bool mayClick);

    Ref<GameObject> selected_;
    std::map<int, Pointer> pointers_;
};

}  // namespace platform
