/*
 * Keeps a label's words in step with the tilt sensor's presence, writing only on a difference.
 */
#include "vehicle/TiltNote.h"

#include "platform/input/Input.h"
#include "platform/ui/Text.h"

namespace game {

void TiltNote::Show() {
    if (!text) return;
    const std::string& words = platform::Input::tiltSensorPresent() ? withSensor : withoutSensor;
    if (text->text != words) text->text = words;
}

}  // namespace game
