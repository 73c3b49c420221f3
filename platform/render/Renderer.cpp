/*
 * Keeps materials_ and owned_ the same length, one flag per element, so a shared material is
 * copied only when a caller asks for its own, and derives world boxes from the object's transform.
 */
#include "platform/render/Renderer.h"

#include "platform/core/GameObject.h"

namespace platform {

// The source's own instances are shared too, so no flag carries over: otherwise a change through
// the copy would show on the source.
Renderer::Renderer(const Renderer& o)
    : Component(o),
      castShadows(o.castShadows),
      receiveShadows(o.receiveShadows),
      materials_(o.materials_),
      owned_(o.materials_.size(), false) {}

Renderer::MaterialPtr Renderer::sharedMaterial() const {
    return materials_.empty() ? nullptr : materials_[0];
}

void Renderer::setSharedMaterial(MaterialPtr m) {
    if (materials_.empty()) {
        materials_.push_back(std::move(m));
        owned_.push_back(false);
    } else {
        materials_[0] = std::move(m);
        // Cleared so the next material() copies m instead of handing out the shared one.
        owned_[0] = false;
    }
}

Renderer::MaterialPtr Renderer::material() {
    return materials_.empty() ? nullptr : Instance(0);
}

void Renderer::setSharedMaterials(std::vector<MaterialPtr> m) {
    materials_ = std::move(m);
    owned_.assign(materials_.size(), false);
}

std::vector<Renderer::MaterialPtr> Renderer::materials() {
    for (std::size_t i = 0; i < materials_.size(); ++i) Instance(i);
    return materials_;
}

Renderer::MaterialPtr Renderer::Instance(std::size_t i) {
    // An empty element stays null, and an owned one is returned as it is, so repeated calls give
    // the same instance.
    if (materials_[i] && !owned_[i]) {
        auto copy = std::make_shared<Material>(*materials_[i]);
        copy->setName(materials_[i]->name() + " (Instance)");
        materials_[i] = std::move(copy);
        owned_[i] = true;
    }
    return materials_[i];
}

Matrix4x4 Renderer::localToWorldMatrix() const {
    const Transform& t = gameObject()->transform();
    return Matrix4x4::TRS(t.position(), t.rotation(), t.lossyScale());
}

Bounds Renderer::bounds() const {
    return WorldBounds(localBounds(), localToWorldMatrix());
}

Bounds Renderer::WorldBounds(const Bounds& local, const Matrix4x4& m) {
    Vector3 lo = local.min(), hi = local.max();
    Bounds out(m.MultiplyPoint3x4(lo), Vector3::zero());
    // Bits 0, 1 and 2 pick hi over lo in x, y and z: corner 5 is (hi.x, lo.y, hi.z). All eight are
    // needed, as a rotation can make any of them outermost.
    for (int corner = 1; corner < 8; ++corner)
        out.Encapsulate(m.MultiplyPoint3x4(
            {corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z}));
    return out;
}

}  // namespace platform
