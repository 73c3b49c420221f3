/*
 * Flips the box's hidden state on the H key and draws it when drawn() allows.
 */
#include "traffic/help.h"

#include <string>

#include "platform/input/Input.h"
#include "platform/ui/GUI.h"

namespace game {

void help::Update() {
    if (platform::Input::GetKeyDown(platform::KeyCode::H)) hide = !hide;
}

void help::OnGUI() {
    if (drawn()) platform::GUI::Box(kBox, std::string(kText));
}

}  // namespace game
