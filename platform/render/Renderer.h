#pragma once
// Base of everything drawn: a list of materials, shadow flags and world bounds. The materials are shared
// assets; material() and materials() give this renderer its own instances first (copied from the shared ones,
// named "<name> (Instance)"), so a change made through them shows on this object only. Assigning a material
// puts that very material on the renderer. Disabled renderers, and those on inactive objects, are not drawn.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Matrix4x4.h"

namespace platform {

class Renderer : public Component {
public:
    using MaterialPtr = std::shared_ptr<Material>;

    Renderer() = default;
    // A copied object shares the materials; it makes its own instances on first use, as any renderer does.
    Renderer(const Renderer& o);

    bool castShadows = true;
    bool receiveShadows = true;

    // Material element 0, or nullptr.
    MaterialPtr sharedMaterial() const;
    // Replaces element 0 (adding it when the list is empty).
    void setSharedMaterial(MaterialPtr m);
    // This renderer's own instance of element 0, made on first use; nullptr when there is no material.
    MaterialPtr material();
    void setMaterial(MaterialPtr m) { setSharedMaterial(std::move(m)); }

    const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(std::vector<MaterialPtr> m);
    // Own instances of every element.
    std::vector<MaterialPtr> materials();
    void setMaterials(std::vector<MaterialPtr> m) { setSharedMaterials(std::move(m)); }

    // Placement of what is drawn: the object's position, rotation and world scale.
    virtual Matrix4x4 localToWorldMatrix() const;
    // Box around the drawn geometry in its own space.
    virtual Bounds localBounds() const { return {}; }
    // Box around the drawn geometry in world space.
    virtual Bounds bounds() const;
    // The world box around a local box placed by m.
    static Bounds WorldBounds(const Bounds& local, const Matrix4x4& m);

private:
    MaterialPtr Instance(std::size_t i);

    std::vector<MaterialPtr> materials_;
    std::vector<bool> owned_;  // element i is an instance made by this renderer
};

}  // namespace platform
