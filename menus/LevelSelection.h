#pragma once
// Level selection: thirteen slots (ten career levels, a bonus level after career levels 3, 6 and 9), which
// of them are unlocked, the selected slot fading in and the others out, a rewarded video that unlocks the
// next career level, and the choice handed to the gameplay scene through DataStorage.
//
// Slot i is child i of `panel`: its image is the glow behind the selected slot (the rays); its child 0 is the
// slot button; that button's child 0 is the open-level object (an image and the lock button), whose own
// child 0 carries one more image.

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class Button;
class GameObject;
class Image;
class Transform;
}  // namespace platform

namespace game {

class LevelSelection : public platform::Component {
public:
    static constexpr int kSlots = 13;
    static constexpr int kPlacement = 2;

    std::vector<platform::Ref<platform::GameObject>> allLevels;
    // Career levels in order; the first child of each shows the level's status picture.
    std::vector<platform::Ref<platform::GameObject>> levels;
    std::vector<platform::Ref<platform::GameObject>> bonus_levels;
    // [0] unlocked, [1] next career level (video unlock), [2] locked.
    std::vector<std::string> level_status{"tile_open", "tile_next", "tile_locked"};
    platform::Ref<platform::GameObject> panel;
    // [0] video offer, [1] a further notice, [2] level locked.
    std::vector<platform::Ref<platform::GameObject>> dialogues;
    std::vector<platform::Ref<platform::AudioSource>> audio_source;
    platform::AudioClipPtr button_clip;
    platform::Ref<platform::Button> select_btn;
    platform::Ref<platform::GameObject> textBase;

    // The slot of a career level, the career level of a slot, a slot's bonus number.
    static int SlotOfCareerLevel(int n);
    static int CareerLevelOfSlot(int i);
    static bool IsBonusSlot(int i) { return i == 3 || i == 7 || i == 11; }

    bool isBonusLevel() const { return IsBonusSlot(current_index); }
    int currentLevel() const { return CareerLevelOfSlot(current_index); }
    int currentBonusLevel() const { return current_index / 3 - 1; }
    int selectedSlot() const { return current_index; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void ControlsHandling(const std::string& name);
    void OpenLevelImage(int lNo);
    void LevelButtonClick();
    void SetLevelByLevelRange();
    void SetLevelInfo();
    void UpdateLevel(int value);
    platform::Image* GetRays(int lNo) const;
    static float GetAlpha(platform::Image* image);
    static float GetAlpha(platform::GameObject* g);
    static float GetAlpha(platform::Transform* t);
    static void SetAlpha(platform::Image* image, float alpha);
    static void SetAlpha(platform::GameObject* g, float alpha);
    static void SetAlpha(platform::Transform* t, float alpha);
    void SetAlphaForAll(int levelIndex, float alpha);
    void WatchVideo();
    void GiveReward();
    void VideoComplete();

private:
    platform::Routine OpenLevel();
    platform::Routine CloseLevel(int lNo);
    platform::GameObject* SlotButton(int i) const;
    platform::Button* LockButton(int i) const;
    bool Unlocked(int slot) const;

    int current_index = 0;
    int level_range = 0;
    float minAlpha = 0.0f;
    float maxAlpha = 1.0f;
    float speed = 3.0f;
    bool levelButtonClicked = false;
    platform::RoutineHandle openLevelRoutine{};
    bool subscribed_ = false;
};

}  // namespace game
