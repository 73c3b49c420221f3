#pragma once
// The one line under the clock that says what to do next ("Start the engine", "Drive to Stop 2", "Open the
// doors", "Wait for the passengers", "Close the doors"), read from the level's state every frame, and under
// it a first-run hint that names the control to use. Each hint is shown until the player has done its
// thing once; that is kept in the settings store ("HintDone" + the hint's name), so it holds across plays.

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace game {

class ObjectiveLine : public platform::Component {
public:
    enum class Step { None, StartEngine, DriveToStop, OpenDoors, WaitForPassengers, CloseDoors, Park };

    // What the level shows now, as the objective needs it.
    struct State {
        bool panelShown = false;  // pause, offer or level end
        bool freeMode = false;
        bool bonusLevel = false;
        bool engineRunning = false;
        bool pickDropTime = false;
        bool openOffered = false;   // the open-doors button is shown
        bool closeOffered = false;  // the close-doors button is shown
        int stopsServed = 0;
    };

    // The texts and the boxes they sit on (shown only while they have words).
    platform::Ref<platform::Text> objective;
    platform::Ref<platform::Text> hint;
    platform::Ref<platform::GameObject> objectiveBox, hintBox;
    // The door buttons: [0] open, [1] close.
    platform::Ref<platform::GameObject> openButton, closeButton;

    // The words naming the control for a hint ("engine", "drive", "open", "close") on the device in use;
    // the window's key bindings set it. Without it the on-screen buttons are named.
    static inline std::function<std::string(const std::string& hint)> describeControl;

    static Step StepFor(const State& s);
    // The objective's words ("Drive to Stop 2" counts stops from 1); empty for Step::None.
    static std::string TextFor(Step step, int stopsServed);
    // The hint's name for a step ("" when the step has none).
    static std::string HintFor(Step step);
    // The player has done the hint's thing at least once (kept in the store).
    static bool HintDone(const std::string& hint);
    static void MarkHintDone(const std::string& hint);

    void Update() override;

private:
    State Read() const;
    bool wasRunning_ = false;
    bool wasOpenOffered_ = false;
    bool wasCloseOffered_ = false;
};

}  // namespace game
