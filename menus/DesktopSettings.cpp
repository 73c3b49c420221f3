/*
 * Runs the desktop settings menu and its key list. Each press of a setting goes through Step,
 * which loads the stored choice, changes one field, saves it and lets Refresh rewrite the labels
 * from the store. The key list is a small state machine around waiting_: -1 means no row is
 * waiting, otherwise it is the row whose new key is awaited. WaitForKey sets it, Update looks for
 * the key, and KeyPressed clears it and rebinds.
 */
#include "menus/DesktopSettings.h"

#include <algorithm>

#include "loaders/SafeText.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/input/KeyRebinding.h"
#include "platform/os/DisplaySettings.h"
#include "platform/render/RenderQuality.h"
#include "platform/settings/KeyValueStore.h"
#include "platform/ui/UI.h"

using namespace platform;

namespace game {

namespace {
std::string ResolutionText(DisplayMode m) {
    return m.width == 0 ? "AS OPENED" : std::to_string(m.width) + " x " + std::to_string(m.height);
}
}  // namespace

void DesktopSettings::OnEnable() {
    // A stored quality choice is taken up as the menu opens (a --quality flag has already chosen otherwise).
    const KeyValueStore& kv = KeyValueStore::Current();
    if (kv.HasKey("Quality")) {
        // Stored as 1 for low and 2 for high, the numbers Step writes. Any other value is logged
        // and leaves the current preset as it is.
        const int q = kv.GetInt("Quality");
        if (q == 1 || q == 2)
            RenderQuality::Select(q == 1 ? QualityPreset::Low : QualityPreset::High);
        else
            Debug::LogWarning("store: \"Quality\" holds " + std::to_string(q) + ", out of range; the default is used");
    }
    Refresh();
}

// The name picks the setting and must match one handled here; an unknown name returns before
// anything is saved.
void DesktopSettings::Step(const std::string& name) {
    DisplaySettings::Choice c = DisplaySettings::Load();
    if (name == "WindowMode") {
        c.fullscreen = !c.fullscreen;
    } else if (name == "Resolution") {
        const auto& modes = DisplaySettings::Modes();
        if (modes.empty()) {
            c.resolution = {};
        } else {
            auto it = std::find(modes.begin(), modes.end(), c.resolution);
            // Moves on one mode and wraps from the last to the first. A stored mode that is not in
            // the list, perhaps from another screen, also restarts at the first.
            c.resolution = it == modes.end() || it + 1 == modes.end() ? modes.front() : *(it + 1);
        }
    } else if (name == "VSync") {
        c.vsync = !c.vsync;
    } else if (name == "FrameCap") {
        const auto& caps = DisplaySettings::FrameCaps();
        auto it = std::find(caps.begin(), caps.end(), c.fpsCap);
        c.fpsCap = it == caps.end() || it + 1 == caps.end() ? caps.front() : *(it + 1);
    } else if (name == "Quality") {
        const QualityPreset next =
            RenderQuality::Current() == QualityPreset::High ? QualityPreset::Low : QualityPreset::High;
        // Quality lives in RenderQuality and under its own store key, not in Choice, so this
        // branch saves it by itself and returns before DisplaySettings::Save.
        RenderQuality::Select(next);
        KeyValueStore::Current().SetInt("Quality", next == QualityPreset::Low ? 1 : 2);
        Refresh();
        return;
    } else if (name == "FpsCounter") {
        c.showFps = !c.showFps;
    } else {
        return;
    }
    DisplaySettings::Save(c);
    Refresh();
}

void DesktopSettings::Refresh() {
    const DisplaySettings::Choice c = DisplaySettings::Load();
    // Labels are found by the same names that Step takes; one with another name keeps its text.
    for (auto& [name, text] : values) {
        if (!text) continue;
        if (name == "WindowMode") text->text = c.fullscreen ? "FULL SCREEN" : "WINDOW";
        if (name == "Resolution") text->text = ResolutionText(c.resolution);
        if (name == "VSync") text->text = c.vsync ? "ON" : "OFF";
        if (name == "FrameCap") text->text = c.fpsCap == 0 ? "NONE" : std::to_string(c.fpsCap) + " FPS";
        if (name == "Quality") text->text = RenderQuality::Current() == QualityPreset::High ? "HIGH" : "LOW";
        if (name == "FpsCounter") text->text = c.showFps ? "SHOWN" : "HIDDEN";
    }
}

void DesktopSettings::OpenKeys() {
    if (keysPanel) keysPanel->SetActive(true);
    // Opening and closing both drop a pending wait, so a key pressed later cannot rebind a row
    // chosen earlier.
    waiting_ = -1;
    if (keysMessage)
        keysMessage->text = KeyRebinding::Rows().empty() ? "Keys can only be changed in the window"
                                                          : "Press a control, then the key you want for it";
    RefreshKeys();
}

void DesktopSettings::CloseKeys() {
    waiting_ = -1;
    if (keysPanel) keysPanel->SetActive(false);
}

void DesktopSettings::WaitForKey(int row) {
    // The rows are fetched anew, and a row number outside them is ignored.
    const auto rows = KeyRebinding::Rows();
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    if (!rows[static_cast<std::size_t>(row)].rebindable) {
        if (keysMessage) keysMessage->text = "\"" + rows[static_cast<std::size_t>(row)].action + "\" keeps its key";
        return;
    }
    // Only a rebindable row gets this far; a fixed one returns above and leaves any earlier wait
    // in force.
    waiting_ = row;
    if (keysMessage) keysMessage->text = "Press the new key for \"" + rows[static_cast<std::size_t>(row)].action + "\" (Esc: keep it)";
}

void DesktopSettings::KeyPressed(int keyCode) {
    if (waiting_ < 0) return;
    const int row = waiting_;
    // Cleared before the key is looked at, so Esc, a refused key and a successful change all end
    // the wait.
    waiting_ = -1;
    if (static_cast<KeyCode>(keyCode) == KeyCode::Escape) {
        if (keysMessage) keysMessage->text = "Unchanged";
        return;
    }
    std::string message;
    KeyRebinding::Rebind(row, static_cast<KeyCode>(keyCode), message);
    if (keysMessage) keysMessage->text = message;
    // The whole list is rewritten, not just this row, so it shows the bindings as they stand after
    // the attempt.
    RefreshKeys();
}

void DesktopSettings::Update() {
    // Asked for on every frame, even when no row waits. An unusable key changes only the message:
    // waiting_ stays set and the player can try another.
    const std::string unusable = KeyRebinding::TakeUnusableKey();
    if (waiting_ >= 0 && !unusable.empty() && keysMessage)
        keysMessage->text = Quote(unusable) + " cannot be bound: use a letter, digit, arrow, F key or Space";
    // This test comes before the key scan, so the Esc that ends a wait is handled below and cannot
    // also close the panel in the same frame.
    if (waiting_ < 0) {
        // Esc closes the key list as DONE does (while a row waits, Esc keeps its key instead).
        if (keysPanel && keysPanel->activeInHierarchy() && Input::GetKeyDown(KeyCode::Escape)) CloseKeys();
        return;
    }
    // If several keys go down in one frame, the lowest code wins and the rest are ignored.
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k)
        if (Input::GetKeyDown(static_cast<KeyCode>(k))) {
            KeyPressed(k);
            return;
        }
}

void DesktopSettings::RefreshKeys() {
    const auto rows = KeyRebinding::Rows();
    for (std::size_t i = 0; i < keyRows.size(); ++i) {
        if (!keyRows[i]) continue;
        // The text sits inside its row's object, so switching the parent hides the whole row when
        // there are more rows on the panel than bindings.
        GameObject* row = keyRows[i]->transform().parent()->gameObject();
        row->SetActive(i < rows.size());
        if (i < rows.size()) keyRows[i]->text = rows[i].keys + "   " + rows[i].action;
    }
}

}  // namespace game
