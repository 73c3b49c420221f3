#pragma once
// How much pixel work the 3D view may spend, as one named preset the player picks (the settings menu's
// quality choice, or --quality on the command line). The window's frame loop reads Current() every frame and
// hands it to its renderer, so a choice made in a menu shows on the next frame.
//   High  sun shadows (the still city's map drawn once per area, moving things' small map each frame),
//         the scene drawn at the window's full size
//   Low   no shadows and the scene drawn at half the window's size, scaled up (the HUD stays
//         sharp): for machines that draw in software

#include <string>

namespace platform {

enum class QualityPreset { Low, High };

struct RenderQuality {
    bool shadows = true;
    // Fraction of the window's size the 3D scene is drawn at.
    float renderScale = 1.0f;

    // The figures of a preset.
    static RenderQuality For(QualityPreset preset);
    // "low" or "high".
    static const char* Name(QualityPreset preset);
    // Reads "low" or "high"; false for anything else.
    static bool Parse(const std::string& name, QualityPreset* out);

    // The preset the program runs with; High until one is chosen (and after a process reset).
    static QualityPreset Current();
    static void Select(QualityPreset preset);
};

}  // namespace platform
