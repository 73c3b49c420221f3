#pragma once
// The words of a tilt-scheme label, by whether the machine has a tilt sensor (an accelerometer or a
// gamepad's motion sensor, which may be plugged in or pulled out during play). Without one the scheme still
// steers by the steering keys and the gamepad's stick, and the label says so.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Text;
}

namespace game {

class TiltNote : public platform::Component {
public:
    platform::Ref<platform::Text> text;
    std::string withSensor;
    std::string withoutSensor;

    void OnEnable() override { Show(); }
    void Update() override { Show(); }

private:
    void Show();
};

}  // namespace game
