/*
 * Stores and looks up a material's named colours, floats and texture slots. Lookups use find, so
 * reading a missing name returns a default without creating an entry, while writes create the
 * entry and raise the version.
 */
#include "platform/render/Material.h"

namespace platform {

Material::Material(std::string name, Color color) : name_(std::move(name)) {
    // Written straight to the map, so a new material still has version 1.
    colors_[ColorProperty] = color;
}

Color Material::GetColor(const std::string& property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::black() : it->second;
}

float Material::GetFloat(const std::string& property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

bool Material::HasProperty(const std::string& property) const {
    // A slot counts once anything was set on it, even a null texture or just a scale.
    return colors_.count(property) || floats_.count(property) || slots_.count(property);
}

void Material::SetTexture(const std::string& slot, std::shared_ptr<Texture> tex) {
    slots_[slot].texture = std::move(tex);
    ++version_;
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& slot) const {
    auto it = slots_.find(slot);
    return it == slots_.end() ? nullptr : it->second.texture;
}

Vector2 Material::GetTextureScale(const std::string& slot) const {
    auto it = slots_.find(slot);
    return it == slots_.end() ? Vector2{1, 1} : it->second.scale;
}

Vector2 Material::GetTextureOffset(const std::string& slot) const {
    auto it = slots_.find(slot);
    return it == slots_.end() ? Vector2{0, 0} : it->second.offset;
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
    shading = other.shading;
    colors_ = other.colors_;
    floats_ = other.floats_;
    slots_ = other.slots_;
    // Raises this material's own counter; taking over the other's could repeat a version already
    // seen.
    ++version_;
}

}  // namespace platform
