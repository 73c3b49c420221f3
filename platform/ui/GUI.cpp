/*
 * Keeps one process-wide list of drawing commands and at most one pending click. Each drawing call
 * appends to the list, and a button also tests the click against its rectangle. A click is stamped
 * with the frame after its injection, so it must be injected before the pass meant to see it. The
 * start of a pass empties the list and drops a click whose frame has gone by.
 */
#include "platform/ui/GUI.h"

#include <optional>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace platform {

namespace {

struct GuiState {
    std::vector<GUI::Command> commands;
    std::optional<Vector2> click;
    int clickFrame = -1;  // the frame whose pass sees the click
};

GuiState& S() {
    static GuiState s;
    return s;
}

class GuiService final : public EngineService {
public:
    void BeginGUI() override { GUI::BeginPass(); }
};

// Runs on the first recording, reading or injection and registers the pass hook just once; Reset
// clears the state but leaves this registration in place.
void Ensure() {
    static bool done = false;
    if (done) return;
    done = true;
    static GuiService service;
    Engine::AddService(&service, 100);
    ProcessState::OnReset("GUI", [] { S() = GuiState{}; });
}

void Record(GUI::Command::Kind kind, Rect r, std::string text) {
    Ensure();
    S().commands.push_back({kind, r, std::move(text)});
}

}  // namespace

void GUI::Box(Rect r, std::string text) {
    Record(Command::Kind::Box, r, std::move(text));
}
void GUI::Label(Rect r, std::string text) {
    Record(Command::Kind::Label, r, std::move(text));
}

bool GUI::Button(Rect r, std::string text) {
    Record(Command::Kind::Button, r, std::move(text));
    auto& s = S();
    // A click injected in frame 7 carries clickFrame 8, so only buttons called in frame 8 can
    // match it. Among overlapping buttons the first one called wins, since it consumes the click.
    if (!s.click || s.clickFrame != Time::frameCount() || !r.Contains(*s.click)) return false;
    s.click.reset();  // one click, one button
    return true;
}

const std::vector<GUI::Command>& GUI::Commands() {
    Ensure();
    return S().commands;
}

void GUI::InjectClick(Vector2 windowPoint) {
    Ensure();
    // A second injection before the pass replaces the first.
    S().click = windowPoint;
    S().clickFrame = Time::frameCount() + 1;
}

void GUI::InjectClick(Rect r) {
    InjectClick(Vector2{r.x + r.width * 0.5f, r.y + r.height * 0.5f});
}

void GUI::BeginPass() {
    auto& s = S();
    s.commands.clear();
    if (s.click && s.clickFrame < Time::frameCount()) s.click.reset();
}

void GUI::Reset() {
    S() = GuiState{};
}

}  // namespace platform
