#pragma once
// The controller of one level of play, on the gameplay scene's "EventHandling" object. It switches on the
// objects of the chosen mode and level, starts and stops the engine (and with it the driving controls, the
// minimap and the clock), owns the gameplay panels and the pause logic, dispatches the named buttons of the
// gameplay screen, advances career progress on success and loads the next scene. It also lays out the
// chosen control scheme and grants the in-game rewarded videos.
//
// Panels are the children of `dialogues`: 0 pause, 1 rewarded offer ([0] time's up, [1] fuel empty),
// 2 level failed, 3 level complete, 4 career complete, 5 rating prompt.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "services/RewardedVideoType.h"

namespace platform {
class Button;
class Canvas;
class GameObject;
class LineRenderer;
class Minimap;
class RectTransform;
}  // namespace platform

namespace game {

class FuelHandling;
class ObstaclesController;
class ResultShow;
class SoundManager;
class TimeSystem;
class VehicleControl;

class GameManager : public platform::Component {
public:
    // The live controller; set by the first controller created while none is alive.
    static inline platform::Ref<GameManager> instance;

    platform::Ref<platform::Minimap> m_mapComponent;
    // The fuel gauge; reset by the fuel reward.
    platform::Ref<FuelHandling> fuel_handling;
    // The minimap's canvas: drawn only while the engine runs.
    platform::Ref<platform::Canvas> minimapUI;
    // HUD controls common to all levels; its first child is hidden in bonus levels.
    platform::Ref<platform::GameObject> generic_controls;
    // The driving controls; children 1 to 5 steering schemes, 6 to 8 pedal schemes.
    platform::Ref<platform::GameObject> vehicle_controls;
    // Further controls shown while the engine runs, outside the cabin view.
    std::vector<platform::Ref<platform::GameObject>> controls;
    // Hidden in bonus levels.
    std::vector<platform::Ref<platform::GameObject>> normalLevelObjects;
    // Parent of the panels; child index = panel number.
    platform::Ref<platform::GameObject> dialogues;
    // Steering choice buttons of the pause panel: [0] buttons, [1] tilt, [2] steering wheel.
    std::vector<platform::Ref<platform::Button>> pause_btns;
    // Sprite names of a choice button when not chosen / chosen.
    std::string pause_btn_unpressed;
    std::string pause_btn_pressed;
    // Marks of the pedal choice: [0] automatic, [1] gear lever.
    std::vector<platform::Ref<platform::GameObject>> driving_selection_arrow;
    // [0] music slider, [1] sound slider.
    std::vector<platform::Ref<platform::GameObject>> music_sound_slider;
    // One root per career level, by current_level.
    std::vector<platform::Ref<platform::GameObject>> levels;
    // One root per bonus level, by DataStorage::bonus_level.
    std::vector<platform::Ref<platform::GameObject>> bonus_level;
    // The engine button (image and blinking animation); its first child marks a running engine.
    platform::Ref<platform::GameObject> engine_start;
    bool hasEngineStarted = false;
    // The cabin view is active.
    bool isInnerView = false;
    platform::Ref<VehicleControl> vehicle_controller;
    platform::Ref<ResultShow> result;
    platform::Ref<SoundManager> sound_manager;
    // The player's bus (tag "Player").
    platform::Ref<platform::GameObject> player;
    platform::Ref<TimeSystem> time_system;
    // Toggle state of the music and sound sliders.
    bool music_slider_check = false;
    bool sound_slider_check = false;
    // Offer on the rewarded panel: 0 more time, 1 more fuel.
    int reward_type = 0;
    // Home placement of the minimap in the screen overlay.
    platform::Ref<platform::RectTransform> minimapTransform;
    // Template of the route line.
    platform::Ref<platform::LineRenderer> pathLineRenderer;
    platform::Ref<ObstaclesController> m_obstaclesController;
    // Shown when time or fuel runs low.
    platform::Ref<platform::Button> GetMoreTimeButton;
    platform::Ref<platform::Button> GetMoreFuelButton;
    // Rewarded-video offers.
    platform::Ref<platform::Button> unlockMapButton;
    platform::Ref<platform::Button> unlockTiltButton;
    platform::Ref<platform::Button> unlockSteeringButton;
    platform::Ref<platform::Button> doubleYourRewardButton;
    // Written by the turn rule, read by the route line.
    int currentObstacle = 0;
    // Passengers board or leave at a stop.
    bool isPickDropTime = false;
    // Objects of career mode only / free mode only.
    std::vector<platform::Ref<platform::GameObject>> careerModeObjects;
    std::vector<platform::Ref<platform::GameObject>> freeModeObjects;
    // Seconds put on the clock by the time reward.
    float timeReward = 120.0f;

    // Becomes instance unless a live controller already is.
    void Awake() override;
    // Subscribes / unsubscribes VideoComplete to the rewarded-video-completed notice.
    void OnEnable() override;
    void OnDisable() override;
    // The level's start sequence.
    void Start() override;
    // Outside bonus levels: the engine button shows exactly while the bus stands and nobody boards.
    void Update() override;

    // Flips the engine state with its controls, minimap, sound, button look, vehicle audio and clock.
    void ToggleEngine();
    // Waits 3 s (engine on) or 0.5 s (off), then enables the bus's engine audio exactly when it runs then.
    platform::Routine EnableVehicleAudio();
    // Shows or hides the driving controls; the bus is released while shown, held while hidden.
    void ControlPanel(bool value);
    // true holds the bus with the handbrake, false releases it; both clear throttle and steering.
    void PlayerStop(bool value);
    // Sounds, music and clock on (true) or off, and the bus released (true) or held.
    void GameResumeHandling(bool value);
    // Opens a panel; for 2 (failed), 3 (complete) and 4 (career complete) pays the level and shows its
    // result, and on success advances career progress.
    void ActivePanel(int panel);
    // The level has failed or been completed and paid; it stays ended, whatever the panels do after.
    bool LevelEnded() const;
    // Fails the level (once) with a line under the failure panel's title saying why.
    void FailWith(const std::string& why);
    // Some panel is open over the driving screen.
    bool AnyPanelShown() const;
    // Hides one panel.
    void DeactivePanel(int panel);
    // Hides every panel, first to last.
    void DeactiveAllPanels();
    // Opens the rewarded offer panel: value 0 time's up, 1 fuel empty.
    void RewardedPanel(int value);
    // true: music and sounds back on the next frame; false: both off at once.
    platform::Routine waitForSound(bool value);
    // The dispatcher of the gameplay screen's named buttons (exact, case-sensitive names).
    void ControlsHandling(const std::string& name);
    // A free-mode play uses up a free mode unlocked by video; then LockModeObjects.
    void LockModes();
    // Shows the objects of the mode being played and hides those of the other mode.
    void LockModeObjects();
    // In a bonus level hides every normal-level object; otherwise does nothing.
    void LockNormalLevelObjects();

    // Pedal layout for choice (1 gear lever, other automatic); stores the choice.
    void DrivingSwitch(int choice);
    // Outside bonus levels: the further controls show exactly when value is true outside the cabin view.
    void ActivateOtherControls(bool value);
    // The camera entered (true) or left the cabin view: moves the minimap onto the cabin display or back.
    void ActivateInnerView(bool shouldActivate);
    // The minimap's canvas back in the screen overlay at its home placement (leaving the cabin display or
    // the full map).
    void ReturnMapHome();

    // Shows each unlock offer exactly while its unlock is missing.
    void ResetRVButtons();
    // Grants the reward of the pending rewarded video, once per video.
    void VideoComplete();
    // Shows the gameplay rewarded video (placement 5) when the SDK is ready, then loads the next one.
    void WatchVideo();
    // Hides the offer panel and fails the level.
    void FailureToShow();
    // The offer buttons: record the purpose, WatchVideo, send the offer's analytics event.
    void WatchTimeRV();
    void WatchGetMoreTimeRV();
    void WatchFuelRV();
    void WatchGetMoreFuelRV();
    void WatchUnlockMapRV();
    void WatchTiltRV();
    void WatchSteeringRV();
    void WatchDoubleYourReward();

private:
    // Set by the first failure or completion: the result is paid once and play never resumes.
    bool level_ended_ = false;

    // Steering layout for choice (0 buttons, 1 tilt, 2 steering wheel).
    void ControlSwitching(int choice);
    // The reward of one purpose and the resume after it; false when the purpose grants nothing here.
    bool GrantReward(RewardedVideoType purpose);
    // Pays 500 cash for the offer on the panel, or fails the level when the cash is short.
    void RefillCash();
    // Child i of dialogues, or nullptr.
    platform::GameObject* Panel(int index) const;
    // The failure panel's line under its title: why the level failed, when the clock or the fuel ran out.
    void ShowFailReason();
    // Why the level failed when no clock or tank says it (the water), shown by ShowFailReason.
    std::string fail_reason_;

    // The start sequence has run; completion notices are ignored before it.
    bool sceneStarted_ = false;
};

}  // namespace game
