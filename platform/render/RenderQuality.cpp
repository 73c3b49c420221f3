/*
 * Holds the one process-wide quality preset, turns a preset into its figures, and maps presets to
 * and from their names.
 */
#include "platform/render/RenderQuality.h"

#include "platform/core/Engine.h"

namespace platform {

namespace {

QualityPreset& Chosen() {
    static QualityPreset p = [] {
        // Registered once, on the first call; the handler must run only later, since calling
        // Chosen() while p is still being initialised would re-enter it.
        ProcessState::OnReset("platform.render.quality", [] { Chosen() = QualityPreset::High; });
        return QualityPreset::High;
    }();
    return p;
}

}  // namespace

RenderQuality RenderQuality::For(QualityPreset preset) {
    RenderQuality q;
    if (preset == QualityPreset::Low) {
        q.shadows = false;
        q.renderScale = 0.5f;
    }
    return q;
}

const char* RenderQuality::Name(QualityPreset preset) {
    return preset == QualityPreset::Low ? "low" : "high";
}

bool RenderQuality::Parse(const std::string& name, QualityPreset* out) {
    // Case matters; on no match *out keeps its old value.
    for (QualityPreset p : {QualityPreset::Low, QualityPreset::High})
        if (name == Name(p)) {
            *out = p;
            return true;
        }
    return false;
}

QualityPreset RenderQuality::Current() { return Chosen(); }

void RenderQuality::Select(QualityPreset preset) { Chosen() = preset; }

}  // namespace platform
