#pragma once
// Placement of a game object: local position, rotation and scale relative to its parent, an ordered list of
// children, and the world placement derived from them. Every game object has exactly one Transform.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class GameObject;

class Transform {
public:
    enum class Space { Self, World };

    explicit Transform(GameObject* owner) : gameObject_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return gameObject_; }

    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 p);
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion q);
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 deg) { setLocalRotation(Quaternion::Euler(deg)); }

    // World placement.
    Vector3 position() const;
    void setPosition(Vector3 p);
    Quaternion rotation() const;
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 deg) { setRotation(Quaternion::Euler(deg)); }
    // World scale, assuming no shear.
    Vector3 lossyScale() const;
    // Raised by the first change of the world placement after it was last read (own or a parent's local
    // values, or re-parenting): read the placement, then this; equal later means it stayed put.
    std::uint64_t placementVersion() const { return version_; }
    // While watched (counted), the first change of the world placement after it was last read puts this
    // transform on the list TakeMoved hands out, so a service can visit what moved instead of everything.
    void Watch() { ++watchers_; }
    void Unwatch();
    // The watched transforms that moved since the last call, each once; the list starts again empty.
    static std::vector<Transform*> TakeMoved();
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    // World directions of the local axes.
    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    // Moves by v, in the object's own axes (Self) or in world axes.
    void Translate(Vector3 v, Space space = Space::Self);
    // Rotates by Euler angles in degrees, around the own axes (Self) or the world axes.
    void Rotate(Vector3 eulerDeg, Space space = Space::Self);
    void Rotate(Vector3 axis, float deg, Space space = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float deg);
    // Turns the forward axis toward a world point.
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());

    // Local point/direction to world and back.
    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return rotation().inverse() * d; }
    Vector3 TransformVector(Vector3 v) const { return rotation() * Vector3::Scale(lossyScale(), v); }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world placement is kept, otherwise the local one is.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    // Child by index; nullptr when out of range.
    Transform* GetChild(int index) const;
    // Direct child by name ("a/b" walks down), inactive children included; nullptr when none.
    Transform* Find(std::string_view name) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Transform* other) const;

private:
    friend class GameObject;
    friend class World;
    void MarkDirty() const;
    void UpdateWorld() const;
    void DetachFromParent();

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};

    mutable bool dirty_ = true;
    mutable bool listedMoved_ = false;
    std::uint32_t watchers_ = 0;
    mutable std::uint64_t version_ = 0;
    mutable Vector3 worldPosition_{};
    mutable Quaternion worldRotation_{};
    mutable Vector3 worldScale_{1, 1, 1};
};

}  // namespace platform
