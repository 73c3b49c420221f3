#pragma once
// How a surface looks: a colour, an emission colour, named texture slots each with a scale and offset, and
// named colour and float properties. The main texture is the slot "_MainTex", the normal map "_BumpMap";
// the colour is the property "_Color" and the emission "_EmissionColor". Materials are values: a copy is an
// independent instance that shares only the textures. Renderers hold them through std::shared_ptr.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace platform {

class Material {
public:
    // How the renderer shades it: lit by the sun and lamps, unlit (colour as is), or lit and alpha-blended.
    enum class Shading { Lit, Unlit, Transparent };

    static constexpr const char* MainTex = "_MainTex";
    static constexpr const char* BumpMap = "_BumpMap";
    static constexpr const char* ColorProperty = "_Color";
    static constexpr const char* EmissionProperty = "_EmissionColor";

    explicit Material(std::string name = "Material", Color color = Color::white());

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    Shading shading = Shading::Lit;

    // "_Color": tints the main texture; its alpha is the opacity of transparent materials.
    Color color() const { return GetColor(ColorProperty); }
    void setColor(Color c) { SetColor(ColorProperty, c); }
    // "_EmissionColor": light the surface gives off itself (lamps); black = none.
    Color emissionColor() const { return GetColor(EmissionProperty); }
    void setEmissionColor(Color c) { SetColor(EmissionProperty, c); }

    // Named colours; a colour never set reads black, except "_Color" which starts white.
    void SetColor(const std::string& property, Color c) {
        colors_[property] = c;
        ++version_;
    }
    Color GetColor(const std::string& property) const;
    // Named floats; a float never set reads 0.
    void SetFloat(const std::string& property, float v) {
        floats_[property] = v;
        ++version_;
    }
    float GetFloat(const std::string& property) const;
    bool HasProperty(const std::string& property) const;

    // Texture slots; setting a texture keeps the slot's scale and offset. nullptr empties the slot.
    void SetTexture(const std::string& slot, std::shared_ptr<Texture> tex);
    std::shared_ptr<Texture> GetTexture(const std::string& slot) const;
    // Texture coordinates are multiplied by the scale, then the offset is added; defaults (1, 1) and (0, 0).
    void SetTextureScale(const std::string& slot, Vector2 scale) {
        slots_[slot].scale = scale;
        ++version_;
    }
    Vector2 GetTextureScale(const std::string& slot) const;
    void SetTextureOffset(const std::string& slot, Vector2 offset) {
        slots_[slot].offset = offset;
        ++version_;
    }
    Vector2 GetTextureOffset(const std::string& slot) const;

    // The "_MainTex" slot.
    std::shared_ptr<Texture> mainTexture() const { return GetTexture(MainTex); }
    void setMainTexture(std::shared_ptr<Texture> t) { SetTexture(MainTex, std::move(t)); }
    Vector2 mainTextureScale() const { return GetTextureScale(MainTex); }
    void setMainTextureScale(Vector2 s) { SetTextureScale(MainTex, s); }
    Vector2 mainTextureOffset() const { return GetTextureOffset(MainTex); }
    void setMainTextureOffset(Vector2 o) { SetTextureOffset(MainTex, o); }

    // Copies every property, slot and texture reference of other; keeps this material's name.
    void CopyPropertiesFromMaterial(const Material& other);
    // Grows with every change of a property or slot (not of shading, a plain field), so the renderer's
    // merged city geometry knows when to look again.
    std::uint64_t version() const { return version_; }

private:
    struct Slot {
        std::shared_ptr<Texture> texture;
        Vector2 scale{1, 1};
        Vector2 offset{0, 0};
    };
    std::string name_;
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, Slot> slots_;
    std::uint64_t version_ = 1;
};

}  // namespace platform
