/*
 * Replaces the held mesh or copies it on demand; setSharedMesh clears owned_, so the next mesh()
 * call copies again before handing it out.
 */
#include "platform/render/MeshFilter.h"

namespace platform {

void MeshFilter::setSharedMesh(std::shared_ptr<Mesh> m) {
    sharedMesh_ = std::move(m);
    owned_ = false;
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (sharedMesh_ && !owned_) {
        sharedMesh_ = std::make_shared<Mesh>(*sharedMesh_);
        sharedMesh_->setName(sharedMesh_->name() + " Instance");
        owned_ = true;
    }
    return sharedMesh_;
}

}  // namespace platform
