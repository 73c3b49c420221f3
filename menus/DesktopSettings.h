#pragma once
// The desktop part of the settings panel: window or full screen, resolution, vsync, frame-rate cap,
// graphics quality and the frame-rate counter, each a button that steps to the next choice and shows the
// current one; and the list of keys, where a control takes the next key pressed (a key bound twice is
// refused with a message). Every choice is kept in the store and the window applies it at once.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Button;
class GameObject;
class Text;
}  // namespace platform

namespace game {

class DesktopSettings : public platform::Component {
public:
    // The value label of each choice button, by name ("WindowMode", "Resolution", "VSync", "FrameCap",
    // "Quality", "FpsCounter").
    std::vector<std::pair<std::string, platform::Ref<platform::Text>>> values;
    // The key list panel, its rows (button labels) and the message line.
    platform::Ref<platform::GameObject> keysPanel;
    std::vector<platform::Ref<platform::Text>> keyRows;
    platform::Ref<platform::Text> keysMessage;

    void OnEnable() override;
    void Update() override;

    // A choice button: steps that setting to its next value.
    void Step(const std::string& name);
    // Shows every current choice.
    void Refresh();
    // The key list: open, close, and row i waiting for its new key.
    void OpenKeys();
    void CloseKeys();
    void WaitForKey(int row);
    int waitingRow() const { return waiting_; }
    // The key pressed for the waiting row (what Update does with a key press).
    void KeyPressed(int keyCode);

private:
    void RefreshKeys();
    int waiting_ = -1;
};

}  // namespace game
