/*
 * Keeps one selected slot and redraws the screen around it. Awake indexes the slot objects, Start
 * reads the stored progress into level_range, and UpdateLevel then moves the selection, swapping
 * texts, buttons and fades. Career levels and slots are both counted from 0 but drift apart after
 * each bonus slot, so the two conversion functions stand between progress and panel positions. A
 * finished video raises the stored level and runs the same path as Start. Select writes the choice
 * to DataStorage before it loads the next scene.
 */
#include "menus/LevelSelection.h"

#include <algorithm>

#include "data/DataStorage.h"
#include "menus/MenuSupport.h"
#include "menus/MenuValues.h"
#include "platform/core/Core.h"
#include "platform/ui/UI.h"
#include "services/AdvertService.h"
#include "services/AnalyticsEvents.h"
#include "services/PluginsInitialization.h"
#include "services/RewardedVideoHandler.h"

using namespace platform;

namespace game {

// Each bonus slot passed (3, 7, 11) pushes the career levels one slot further: level 2 is slot 2,
// level 3 is slot 4, level 6 is slot 8 and level 9 is slot 12.
int LevelSelection::SlotOfCareerLevel(int n) {
    if (n <= 2) return n;
    if (n <= 5) return n + 1;
    if (n <= 8) return n + 2;
    return n + 3;
}

// Inverse of SlotOfCareerLevel for career slots: slot 4 gives 3, slot 12 gives 9. A bonus slot
// yields the career level just before it (slot 7 gives 5), so test IsBonusSlot first where the
// difference matters.
int LevelSelection::CareerLevelOfSlot(int i) {
    if (i <= 2) return i;
    if (i <= 6) return i - 1;
    if (i <= 10) return i - 2;
    return i - 3;
}

GameObject* LevelSelection::SlotButton(int i) const {
    if (!panel || i < 0 || i >= panel->transform().childCount()) return nullptr;
    Transform* slot = panel->transform().GetChild(i);
    return slot->childCount() > 0 ? slot->GetChild(0)->gameObject() : nullptr;
}

// Reads allLevels, so it finds nothing until Awake has filled that list; a null result means the
// slot has no lock button.
Button* LevelSelection::LockButton(int i) const {
    if (i < 0 || i >= static_cast<int>(allLevels.size()) || !allLevels[static_cast<std::size_t>(i)]) return nullptr;
    return allLevels[static_cast<std::size_t>(i)]->GetComponent<Button>();
}

void LevelSelection::Awake() {
    allLevels.clear();
    if (!panel) return;
    for (int i = 0; i < panel->transform().childCount(); ++i) {
        GameObject* button = SlotButton(i);
        Transform* open = button && button->transform().childCount() > 0 ? button->transform().GetChild(0) : nullptr;
        // A slot without an open-level object still gets an empty entry, so that an index into
        // allLevels stays equal to the slot number.
        allLevels.emplace_back(open ? open->gameObject() : nullptr);
    }
    for (int i = 0; i < static_cast<int>(allLevels.size()); ++i) {
        if (allLevels[static_cast<std::size_t>(i)]) allLevels[static_cast<std::size_t>(i)]->SetActive(false);
        SetAlphaForAll(i, 0.0f);
        if (textBase && i < textBase->transform().childCount())
            textBase->transform().GetChild(i)->gameObject()->SetActive(false);
    }
}

void LevelSelection::OnEnable() {
    MenuSupport::RequestVideo(kPlacement);
    AdvertService::RewardedVideoCompleted().Subscribe(this, &LevelSelection::GiveReward);
    subscribed_ = true;
}

// The flag pairs each Unsubscribe with an earlier Subscribe, so a disable without one does
// nothing.
void LevelSelection::OnDisable() {
    if (subscribed_) AdvertService::RewardedVideoCompleted().Unsubscribe(this, &LevelSelection::GiveReward);
    subscribed_ = false;
}

void LevelSelection::Start() {
    SetLevelByLevelRange();
    MenuSupport::RestoreMusic();
    MenuSupport::ApplySoundVolume(audio_source);
    DataStorage::current_level = 0;
}

// Takes progress from the store again and selects the highest unlocked career level. current_index
// is set first, so UpdateLevel sees no change of slot and starts no fade-out.
void LevelSelection::SetLevelByLevelRange() {
    level_range = MenuValues::Level();
    current_index = SlotOfCareerLevel(level_range);
    UpdateLevel(current_index);
    SetLevelInfo();
}

namespace {
void ShowStatus(const Ref<GameObject>& level, const std::string& sprite) {
    if (!level || level->transform().childCount() == 0) return;
    if (auto* image = level->transform().GetChild(0)->gameObject()->GetComponent<Image>()) image->sprite = sprite;
}
}  // namespace

// level_range is the highest unlocked career level, counted from 0. With 4, tiles 0 to 4 are open,
// 5 is the next one and the rest are locked. Bonus tile k opens once level_range reaches 3 * (k +
// 1), so tile 0 needs 3 and tile 1 needs 6.
void LevelSelection::SetLevelInfo() {
    for (int i = 0; i < static_cast<int>(levels.size()); ++i)
        ShowStatus(levels[static_cast<std::size_t>(i)],
                   level_status[i <= level_range ? 0 : i == level_range + 1 ? 1 : 2]);
    for (int k = 0; k < static_cast<int>(bonus_levels.size()); ++k)
        ShowStatus(bonus_levels[static_cast<std::size_t>(k)], level_status[level_range < 3 * (k + 1) ? 2 : 0]);
}

bool LevelSelection::Unlocked(int slot) const {
    // The division recovers the bonus number: slots 3, 7 and 11 need a level_range of 3, 6 and 9,
    // the same limits SetLevelInfo draws.
    if (IsBonusSlot(slot)) return level_range >= 3 * (slot / 3 - 1 + 1);
    return CareerLevelOfSlot(slot) <= level_range;
}

// Moves the selection to a slot; a number outside allLevels is ignored. Locked slots can be
// selected too, which is how the player reaches their lock button, but the select button then
// stays off.
void LevelSelection::UpdateLevel(int value) {
    if (value < 0 || value >= static_cast<int>(allLevels.size())) return;
    // A running CloseLevel stops fading when it reads true here and jumps to its end value. A
    // newly started CloseLevel sets the flag back to false.
    levelButtonClicked = true;
    if (textBase) {
        // The old text is hidden before the new one is shown, so choosing the same slot again
        // leaves its text visible.
        if (current_index < textBase->transform().childCount())
            textBase->transform().GetChild(current_index)->gameObject()->SetActive(false);
        if (value < textBase->transform().childCount())
            textBase->transform().GetChild(value)->gameObject()->SetActive(true);
    }
    if (value != current_index) {
        if (GameObject* old = SlotButton(current_index))
            if (auto* b = old->GetComponent<Button>()) b->interactable = true;
        StartCoroutine(CloseLevel(current_index));
        current_index = value;
    }
    // The selected slot's own button is turned off until another slot is chosen.
    if (GameObject* now = SlotButton(value))
        if (auto* b = now->GetComponent<Button>()) b->interactable = false;
    // All locks are armed first and then the selected one is released if its slot is unlocked; the
    // select button below is simply the opposite of that lock.
    for (int i = 0; i < static_cast<int>(allLevels.size()); ++i)
        if (Button* lock = LockButton(i)) lock->interactable = true;
    if (Unlocked(value))
        if (Button* lock = LockButton(value)) lock->interactable = false;
    // Only one fade-in may run: an earlier one would keep raising the alpha of its slot while
    // CloseLevel lowers it.
    if (openLevelRoutine) StopCoroutine(openLevelRoutine);
    openLevelRoutine = StartCoroutine(OpenLevel());
    Button* lock = LockButton(value);
    if (select_btn) select_btn->interactable = !(lock && lock->interactable);
}

Routine LevelSelection::OpenLevel() {
    // A copy, because current_index may change while the routine waits for the next frame.
    const int slot = current_index;
    if (allLevels[static_cast<std::size_t>(slot)]) allLevels[static_cast<std::size_t>(slot)]->SetActive(true);
    while (true) {
        const float alpha = GetAlpha(allLevels[static_cast<std::size_t>(slot)].get());
        if (alpha >= maxAlpha) break;
        // Each frame covers a share of the remaining gap: at 0.02 s and speed 3 the share is 0.06,
        // so alpha goes 0, 0.06, 0.116. The clamp keeps a long frame from overshooting.
        const float t = std::clamp(Time::deltaTime() * speed, 0.0f, 1.0f);
        SetAlphaForAll(slot, alpha + (maxAlpha - alpha) * t);
        co_await NextFrame();
    }
    SetAlphaForAll(slot, maxAlpha);
}

Routine LevelSelection::CloseLevel(int lNo) {
    // The open-level object vanishes at once; what is still seen fading is the glow, which sits on
    // the slot itself.
    if (allLevels[static_cast<std::size_t>(lNo)]) allLevels[static_cast<std::size_t>(lNo)]->SetActive(false);
    levelButtonClicked = false;
    while (true) {
        const float alpha = GetAlpha(allLevels[static_cast<std::size_t>(lNo)].get());
        // The tail of the fade is cut: with minAlpha 0 it ends at 0.2 and the line after the loop
        // sets 0.
        if (!(alpha > minAlpha + 0.2f && !levelButtonClicked)) break;
        const float t = std::clamp(Time::deltaTime() * speed, 0.0f, 1.0f);
        SetAlphaForAll(lNo, alpha + (minAlpha - alpha) * t);
        co_await NextFrame();
    }
    SetAlphaForAll(lNo, minAlpha);
}

Image* LevelSelection::GetRays(int lNo) const {
    if (!panel || lNo < 0 || lNo >= panel->transform().childCount()) return nullptr;
    return panel->transform().GetChild(lNo)->gameObject()->GetComponent<Image>();
}

// The three overloads pass down to the image; a missing object or image reads as alpha 0, and
// SetAlpha ignores it.
float LevelSelection::GetAlpha(Image* image) { return image ? image->color.a : 0.0f; }
float LevelSelection::GetAlpha(GameObject* g) { return g ? GetAlpha(g->GetComponent<Image>()) : 0.0f; }
float LevelSelection::GetAlpha(Transform* t) { return t ? GetAlpha(t->gameObject()) : 0.0f; }
void LevelSelection::SetAlpha(Image* image, float alpha) {
    if (image) image->SetAlpha(alpha);
}
void LevelSelection::SetAlpha(GameObject* g, float alpha) {
    if (g) SetAlpha(g->GetComponent<Image>(), alpha);
}
void LevelSelection::SetAlpha(Transform* t, float alpha) {
    if (t) SetAlpha(t->gameObject(), alpha);
}

// Sets the open-level image, the glow and the extra image together. The fades read their progress
// from the first of these, so the three must move in step.
void LevelSelection::SetAlphaForAll(int levelIndex, float alpha) {
    if (levelIndex < 0 || levelIndex >= static_cast<int>(allLevels.size())) return;
    GameObject* open = allLevels[static_cast<std::size_t>(levelIndex)].get();
    SetAlpha(open, alpha);
    SetAlpha(GetRays(levelIndex), alpha);
    if (open && open->transform().childCount() > 0) SetAlpha(open->transform().GetChild(0), alpha);
}

// Takes tile numbers from 1: tile 1 is slot 0.
void LevelSelection::OpenLevelImage(int lNo) { UpdateLevel(lNo - 1); }

// Chooses the notice for the selected slot. Only the career level right after level_range gets the
// video offer; with level_range 4 that is level 5. Bonus slots never get it, and an unlocked
// career level opens nothing.
void LevelSelection::LevelButtonClick() {
    auto open = [this](int d) {
        if (d < static_cast<int>(dialogues.size()) && dialogues[static_cast<std::size_t>(d)])
            dialogues[static_cast<std::size_t>(d)]->SetActive(true);
    };
    // The locked notice says what opens this tile: a bonus level opens with every third career level.
    auto say = [this](const std::string& text) {
        if (dialogues.size() < 3 || !dialogues[2]) return;
        if (Transform* label = dialogues[2]->transform().Find("LockedText"))
            if (auto* t = label->gameObject()->GetComponent<Text>()) t->text = text;
    };
    if (isBonusLevel()) {
        say("This bonus level is locked.\nFinish career level " + std::to_string(3 * (currentBonusLevel() + 1)) +
            " to open it.");
        open(2);
    } else if (currentLevel() == level_range + 1) {
        open(0);
    } else if (currentLevel() > level_range + 1) {
        // Slots count from 0, the tiles from 1: the level before this one has the slot's number.
        say("This level is locked.\nFinish career level " + std::to_string(currentLevel()) + " to open it.");
        open(2);
    }
}

void LevelSelection::ControlsHandling(const std::string& name) {
    MenuSupport::PlayClick(audio_source, button_clip);
    if (name == "Select") {
        // The select button is not interactable on a locked slot; a call from elsewhere is refused too.
        if (!Unlocked(current_index)) {
            Debug::LogWarning("LevelSelection: slot " + std::to_string(current_index) + " is locked");
            return;
        }
        if (isBonusLevel()) {
            // -1 marks the kind of level not chosen, so exactly one of the two numbers is a real
            // index: slot 7 hands over bonus level 1 and career level -1.
            DataStorage::current_level = -1;
            DataStorage::bonus_level = currentBonusLevel();
        } else {
            DataStorage::current_level = currentLevel();
            DataStorage::bonus_level = -1;
        }
        SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex + 1);
        AnalyticsEvents::DesignEvent("UI_Navigation:Level_Selection_Screen:Level_" +
                                         std::to_string(DataStorage::current_level) + "_BtnClick",
                                     0.0f);
        AnalyticsEvents::DesignEvent("UI_Navigation:Level_Selection_Screen:BonusLevel_" +
                                         std::to_string(DataStorage::bonus_level) + "_BtnClick",
                                     0.0f);
    } else if (name == "Ok") {
        for (int d = 0; d < 3 && d < static_cast<int>(dialogues.size()); ++d)
            if (dialogues[static_cast<std::size_t>(d)]) dialogues[static_cast<std::size_t>(d)]->SetActive(false);
    } else if (name == "Watch") {
        // The type must be set before the video starts, since VideoComplete grants the unlock only
        // when it finds this value.
        RewardedVideoHandler::m_RewardedVideoType = RewardedVideoType::UnlockLevel;
        WatchVideo();
        AnalyticsEvents::DesignEvent("Ad_Experiment:Unlock_Next_Level:AdType_RewardedVideo:Ad_Shown",
                                     static_cast<float>(level_range + 1));
    } else if (name == "Back") {
        SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex - 1);
    }
}

void LevelSelection::WatchVideo() { MenuSupport::WatchVideo(kPlacement, "LevelSelection"); }

// A completion that arrives after the reward was granted is dropped; the next WatchVideo clears
// the flag.
void LevelSelection::GiveReward() {
    if (!PluginsInitialization::isRewarded) VideoComplete();
}

void LevelSelection::VideoComplete() {
    // The type is shared with other screens, so a video watched for something else unlocks nothing
    // here.
    if (RewardedVideoHandler::m_RewardedVideoType != RewardedVideoType::UnlockLevel) return;
    if (!dialogues.empty() && dialogues[0]) dialogues[0]->SetActive(false);
    // The new level is stored first because SetLevelByLevelRange reads it back to redraw the tiles
    // and move the selection.
    DataStorage::Level(MenuValues::Level() + 1);
    SetLevelByLevelRange();
    AnalyticsEvents::DesignEvent("RewardedVideo:Level_Selection_Screen:LevelUnlocked_VideoCompleted", 0.0f);
    PluginsInitialization::isRewarded = true;
}

}  // namespace game
