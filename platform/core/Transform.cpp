/*
 * Stores placement relative to the parent and derives world placement on demand. Setters change
 * local values and call MarkDirty, which passes the dirty flag down the tree; world getters call
 * UpdateWorld, which recomputes from the nearest clean ancestor downward. World setters convert
 * their argument into local values first. Watched transforms that become dirty are also put on a
 * list in World, which TakeMoved empties.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace platform {

// The early return makes repeated changes cheap, and it is correct only while a clean transform
// never sits below a dirty one. UpdateWorld keeps that rule by cleaning the parent first.
void Transform::MarkDirty() const {
    if (dirty_) return;  // children of a dirty transform are dirty already
    dirty_ = true;
    ++version_;
    if (watchers_ && !listedMoved_) {
        listedMoved_ = true;
        World::Get().movedTransforms.push_back(const_cast<Transform*>(this));
    }
    for (Transform* c : children_) c->MarkDirty();
}

// The test against zero keeps the unsigned count from wrapping. When the last watcher leaves, the
// pointer comes off the moved list as well.
void Transform::Unwatch() {
    if (watchers_ > 0 && --watchers_ == 0 && listedMoved_) {
        listedMoved_ = false;
        std::erase(World::Get().movedTransforms, this);
    }
}

std::vector<Transform*> Transform::TakeMoved() {
    std::vector<Transform*> moved = std::move(World::Get().movedTransforms);
    World::Get().movedTransforms.clear();
    // Without clearing the flag, a later move of the same transform would not be listed again.
    for (Transform* t : moved) t->listedMoved_ = false;
    return moved;
}

void Transform::UpdateWorld() const {
    if (!dirty_) return;
    if (parent_) {
        parent_->UpdateWorld();
        worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
        worldRotation_ = (parent_->worldRotation_ * localRotation_).normalized();
        // The parent's scale applies before its rotation. With an unrotated parent at x = 10 and
        // scale 2, a local x of 1 gives 10 + 2 * 1 = 12.
        worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_ * Vector3::Scale(parent_->worldScale_, localPosition_);
    } else {
        worldScale_ = localScale_;
        worldRotation_ = localRotation_;
        worldPosition_ = localPosition_;
    }
    // Lets the next MarkDirty through, so the next change raises the version again.
    dirty_ = false;
}

void Transform::setLocalPosition(Vector3 p) {
    localPosition_ = p;
    MarkDirty();
}

// Setting local values invalidates this transform and everything below it.
void Transform::setLocalRotation(Quaternion q) {
    localRotation_ = q.normalized();
    MarkDirty();
}

void Transform::setLocalScale(Vector3 s) {
    localScale_ = s;
    MarkDirty();
}

Vector3 Transform::position() const {
    UpdateWorld();
    return worldPosition_;
}

Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

Vector3 Transform::lossyScale() const {
    UpdateWorld();
    return worldScale_;
}

// Divides per component and gives 0 where the divisor is 0, so a flattened axis yields no
// infinity: (6, 4, 1) by (2, 0, 1) gives (3, 0, 1).
static Vector3 SafeDivide(Vector3 a, Vector3 b) {
    auto d = [](float x, float y) { return y == 0.0f ? 0.0f : x / y; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}

void Transform::setPosition(Vector3 p) {
    if (parent_) {
        parent_->UpdateWorld();
        // Undoes UpdateWorld's steps in reverse order: subtract, unrotate, unscale. For a parent
        // at x = 10 with scale 2, world x 12 becomes (12 - 10) / 2 = 1.
        setLocalPosition(SafeDivide(parent_->worldRotation_.inverse() * (p - parent_->worldPosition_), parent_->worldScale_));
    } else {
        setLocalPosition(p);
    }
}

void Transform::setRotation(Quaternion q) {
    setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    setPosition(p);
    setRotation(q);
}

void Transform::Translate(Vector3 v, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * v : v));
}

void Transform::Rotate(Vector3 eulerDeg, Space space) {
    Quaternion e = Quaternion::Euler(eulerDeg);
    // Multiplying on the right turns around the object's own axes; multiplying the world rotation
    // on the left turns around the world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * e);
    else
        setRotation(e * rotation());
}

void Transform::Rotate(Vector3 axis, float deg, Space space) {
    Quaternion e = Quaternion::AngleAxis(deg, axis);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * e);
    else
        setRotation(e * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float deg) {
    Quaternion q = Quaternion::AngleAxis(deg, axis);
    // Swings the offset from the pivot: half a turn around the y axis through the origin takes (1,
    // 0, 0) to (-1, 0, 0). The object itself then turns by the same amount.
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 dir = worldPoint - position();
    // Closer than about 0.00001 units there is no usable direction, so the rotation stays as it
    // is.
    if (dir.sqrMagnitude() > 1e-10f) setRotation(Quaternion::LookRotation(dir, worldUp));
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    UpdateWorld();
    return worldPosition_ + worldRotation_ * Vector3::Scale(worldScale_, p);
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    UpdateWorld();
    return SafeDivide(worldRotation_.inverse() * (p - worldPosition_), worldScale_);
}

// Leaves the cached world placement alone; SetParent marks it dirty once the new link is in place.
void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && (newParent == this || newParent->IsChildOf(this))) return;  // would make a cycle
    // The old activity and world placement must be read before the links change, since afterwards
    // they would be worked out from the new parent.
    bool wasActive = gameObject_->activeInHierarchy();
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    DetachFromParent();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);
    gameObject_->OnParentChanged();
    if (worldPositionStays) {
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
        localScale_ = SafeDivide(ws, ps);
        setPosition(wp);
        setRotation(wr);
    }
    // Needed when the local placement is kept: no setter ran, yet the new parent changes the world
    // placement.
    MarkDirty();
    gameObject_->HierarchyActiveChanged(wasActive);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view name) const {
    auto slash = name.find('/');
    std::string_view head = name.substr(0, slash);
    for (Transform* c : children_) {
        if (c->gameObject_->name() == head) {
            if (slash == std::string_view::npos) return c;
            // If the rest of the path is missing below this child, the search goes on with later
            // siblings of the same name.
            if (Transform* deeper = c->Find(name.substr(slash + 1))) return deeper;
        }
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    ++World::Get().structureVersion;
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // The clamp comes after the removal, so the index counts the list without this transform:
    // moving A to 2 in A, B, C gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// Counts a transform as its own child, and gives false for a null argument.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

}  // namespace platform
