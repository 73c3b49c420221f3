/*
 * Runs one level from its start sequence to its single paid outcome. Buttons enter through
 * ControlsHandling, failures and completions through ActivePanel, and finished videos through
 * VideoComplete, which hands the recorded purpose to GrantReward. Sound, clock and bus are
 * switched together on most of these paths, and level_ended_ keeps GameResumeHandling from
 * restarting a finished level. The choice of mode and level comes from DataStorage, while the
 * video purpose and the once-only flag live in static members of other classes, so both outlast a
 * scene and Start has to clear the flag again.
 */
#include "level/GameManager.h"

#include "audio/SoundManager.h"
#include "data/DataStorage.h"
#include "level/FuelHandling.h"
#include "level/ResultShow.h"
#include "level/TimeSystem.h"
#include "platform/core/Core.h"
#include "platform/minimap/Minimap.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/EngineSound.h"
#include "services/AdvertService.h"
#include "services/AnalyticsEvents.h"
#include "services/PluginsInitialization.h"
#include "services/RewardedVideoHandler.h"
#include "vehicle/DistanceCalculation.h"
#include "vehicle/VehicleControl.h"

using namespace platform;

namespace game {

namespace {

// The placement of every rewarded video of the gameplay scene.
constexpr int kGameplayPlacement = 5;
// Price of the paid refill on the offer panel.
constexpr int kRefillPrice = 500;

// Does nothing on a null reference, so a scene may leave any of the optional objects unassigned
// and the callers need no checks of their own.
void SetActive(const Ref<GameObject>& g, bool active) {
    if (g) g->SetActive(active);
}

// The same for a reference to a component: it is the owning object that is switched, not the
// component's own enabled state.
template <class C>
void SetActive(const Ref<C>& c, bool active) {
    if (c) c->gameObject()->SetActive(active);
}

// Gives nullptr both for a null parent and when GetChild finds nothing, so callers have one case
// to test.
GameObject* Child(const Ref<GameObject>& g, int index) {
    if (!g) return nullptr;
    Transform* t = g->transform().GetChild(index);
    return t ? t->gameObject() : nullptr;
}

void SetChildActive(const Ref<GameObject>& g, int index, bool active) {
    if (GameObject* c = Child(g, index)) c->SetActive(active);
}

}  // namespace

void GameManager::Awake() {
    // A controller of an unloaded gameplay scene has been destroyed, and its Ref reads as null.
    if (!instance) instance = this;
}

// Subscription follows the enabled state, so a disabled controller gets no completion notices and
// each Subscribe has its matching Unsubscribe.
void GameManager::OnEnable() {
    AdvertService::RewardedVideoCompleted().Subscribe(this, &GameManager::VideoComplete);
}

void GameManager::OnDisable() {
    AdvertService::RewardedVideoCompleted().Unsubscribe(this, &GameManager::VideoComplete);
}

void GameManager::Start() {
    vehicle_controller = GetComponent<VehicleControl>();
    sound_manager = GetComponent<SoundManager>();

    // Both calls forward the stored choice to vehicle_controller, so they must come after it is
    // looked up; before that they would only change the widgets and the vehicle would not learn
    // the scheme.
    ControlSwitching(DataStorage::SteeringSelection());
    DrivingSwitch(DataStorage::DrivingSelection());

    player = GameObject::FindWithTag("Player");
    time_system = GetComponent<TimeSystem>();
    result = GetComponent<ResultShow>();

    // These values are static and still hold the previous level's figures when a new gameplay
    // scene starts.
    DataStorage::count_stop = 0;
    DataStorage::current_level_cash = 0;
    DataStorage::level_complete = false;

    if (DataStorage::current_mode == 0) {
        // A bonus_level of -1 means an ordinary career level; any other value is an index into the
        // bonus roots. Both indices are range-checked, so a bad one logs an error and leaves the
        // level's root untouched instead of reading past the list.
        if (DataStorage::bonus_level == -1) {
            const int level = DataStorage::current_level;
            if (level >= 0 && level < static_cast<int>(levels.size()))
                SetActive(levels[level], true);
            else
                Debug::LogError("GameManager: no level root for career level " + std::to_string(level));
        } else {
            const int bonus = DataStorage::bonus_level;
            if (bonus >= 0 && bonus < static_cast<int>(bonus_level.size()))
                SetActive(bonus_level[bonus], true);
            else
                Debug::LogError("GameManager: no level root for bonus level " + std::to_string(bonus));
            // ControlPanel later switches only the parent object, so this child stays hidden even
            // when the controls come back.
            SetChildActive(generic_controls, 0, false);
        }
    }

    // With the engine off, which is the default, the level opens with the controls hidden, the bus
    // held and the clock stopped. ToggleEngine is what sets it going.
    ControlPanel(hasEngineStarted);
    if (!hasEngineStarted) SetActive(engine_start, true);
    if (hasEngineStarted) SetChildActive(engine_start, 0, true);
    if (hasEngineStarted && minimapUI) minimapUI->setEnabled(true);
    if (time_system) time_system->TimeStopResume(hasEngineStarted);

    LockModes();
    LockNormalLevelObjects();
    ResetRVButtons();

    // From here on VideoComplete accepts notices. Clearing isRewarded below arms it for one grant,
    // since the flag may still be set from a video or cash refill in an earlier scene.
    sceneStarted_ = true;
    if (PluginsInitialization::isPluginInitialized) {
        AdvertService::LoadRewardedVideo(kGameplayPlacement);
        PluginsInitialization::isRewarded = false;
    }

    AnalyticsEvents::LevelProgression(AnalyticsEvents::Status::Start);
}

void GameManager::Update() {
    if (DataStorage::bonus_level != -1 || !vehicle_controller) return;
    // The button hides as soon as the bus moves, so the engine cannot be switched off with it
    // while driving. It also hides during boarding, even though the bus is standing then.
    SetActive(engine_start, vehicle_controller->getVehicleSpeed() == 0 && !isPickDropTime);
}

// The flag is flipped first because everything after it, including the delayed audio routine,
// works from the new state.
void GameManager::ToggleEngine() {
    hasEngineStarted = !hasEngineStarted;
    SetChildActive(engine_start, 0, hasEngineStarted);
    ControlPanel(hasEngineStarted);
    if (minimapUI) minimapUI->setEnabled(hasEngineStarted);
    if (sound_manager) sound_manager->EngineStart(hasEngineStarted);
    if (hasEngineStarted && engine_start) {
        // The doors switch the blinking back on at the next stop.
        if (auto* blink = engine_start->GetComponent<Animation>()) blink->setEnabled(false);
        if (auto* image = engine_start->GetComponent<Image>()) image->color.a = 1.0f;
    }
    StartCoroutine(EnableVehicleAudio());
    if (time_system) time_system->TimeStopResume(hasEngineStarted);
}

// Example: engine on at 0 s and off at 1 s. The second routine ends at 1.5 s and disables the
// audio; the first ends at 3 s, reads the flag as false too, and leaves it disabled.
Routine GameManager::EnableVehicleAudio() {
    co_await WaitSeconds(hasEngineStarted ? 3.0f : 0.5f);
    // Each routine applies the engine state of the moment it ends, so a quick on-off never leaves it humming.
    if (!player) co_return;
    // The engine sound may sit on the bus itself or on one of its children; the bus is tried
    // first.
    EngineSound* audio = player->GetComponent<EngineSound>();
    if (!audio) audio = player->GetComponentInChildren<EngineSound>(true);
    if (audio) audio->setEnabled(hasEngineStarted);
}

void GameManager::ControlPanel(bool value) {
    SetActive(generic_controls, value);
    SetActive(vehicle_controls, value);
    ActivateOtherControls(value);
    PlayerStop(!value);
}

void GameManager::PlayerStop(bool value) {
    if (vehicle_controller) vehicle_controller->StopInput(value);
}

void GameManager::GameResumeHandling(bool value) {
    if (sound_manager) {
        sound_manager->SoundHandling(value);
        sound_manager->MusicHandling(value);
    }
    // A level that has ended stays ended: its panels' buttons bring the sound back, never the clock or
    // the controls.
    const bool play = value && !level_ended_;
    if (time_system) time_system->TimeStopResume(play);
    PlayerStop(!play);
}

void GameManager::ActivePanel(int panel) {
    // The first outcome stands and is paid once: a later hit, splash or declined offer changes nothing;
    // only the career-complete panel may still follow a completion.
    if (level_ended_ && panel >= 2 && panel <= 4) {
        if (panel == 4)
            if (GameObject* career = Panel(4)) career->SetActive(true);
        return;
    }
    PlayerStop(false);
    if (time_system) time_system->TimeStopResume(false);
    StartCoroutine(waitForSound(false));

    if (panel >= 2 && panel <= 4) {
        // Set before the result is worked out and paid, so any later call with an outcome panel
        // takes the early return above and cannot pay again.
        level_ended_ = true;
        if (result) result->CalculateResult();
        const int level = DataStorage::current_level;
        // The rating prompt opens after levels 2 and 6, whether failed or completed, until the
        // "Rate" button stores 1. "Dismiss" stores nothing, so the prompt can return.
        if ((level == 2 || level == 6) && DataStorage::Rating() != 1) {
            if (GameObject* rating = Panel(5)) rating->SetActive(true);
        }
        if (panel == 2) {
            ShowFailReason();
            if (sound_manager) sound_manager->LevelFail();
            if (result) result->ShowResult(0);
        } else if (panel == 3) {
            if (sound_manager) sound_manager->LevelComplete();
            // Progress moves only when the level just played is the furthest one reached.
            // Replaying level 3 with progress at 5 leaves it at 5, while completing level 5 moves
            // it to 6.
            if (DataStorage::current_mode == 0 && level == DataStorage::Level()) {
                // Level 9 is the last of the career: progress stays at 9, free mode is unlocked
                // for good, and panel becomes 4 so that the line at the end opens the career panel
                // instead of the usual completion panel.
                if (level == 9) {
                    DataStorage::FreeMode(true);
                    panel = 4;
                } else {
                    DataStorage::Level(level + 1);
                }
            }
            if (result) result->ShowResult(1);
        }
    }

    if (GameObject* shown = Panel(panel)) shown->SetActive(true);
}

// Checks the causes in a fixed order: an empty tank wins over an expired clock, and the text from
// FailWith is used when neither applies. That text is empty if the level failed by another route,
// which leaves the line blank.
void GameManager::ShowFailReason() {
    GameObject* failed = Panel(2);
    Transform* found = failed ? failed->transform().Find("FailedReason") : nullptr;
    Text* line = found ? found->gameObject()->GetComponent<Text>() : nullptr;
    if (!line) return;
    // A pedestrian hit has its own notice beside the figures; the clock and the tank say it here.
    if (fuel_handling && fuel_handling->check)
        line->text = "Out of fuel: the tank ran dry";
    else if (time_system && TimeSystem::CountsDown() && time_system->time <= 0.0f)
        line->text = "Time's up: the clock ran out";
    else
        line->text = fail_reason_;
}

void GameManager::FailWith(const std::string& why) {
    // The check comes before the assignment so that a later mishap cannot replace the reason of
    // the failure that counted.
    if (level_ended_) return;
    fail_reason_ = why;
    ActivePanel(2);
}

bool GameManager::LevelEnded() const {
    return level_ended_;
}

// Looks at each panel's own active flag. Children of dialogues are all taken to be panels, so any
// other object placed there would count as an open one.
bool GameManager::AnyPanelShown() const {
    if (dialogues)
        for (Transform* p : dialogues->transform().children())
            if (p->gameObject()->activeSelf()) return true;
    return false;
}

void GameManager::DeactivePanel(int panel) {
    if (GameObject* p = Panel(panel)) p->SetActive(false);
}

void GameManager::DeactiveAllPanels() {
    if (!dialogues) return;
    for (Transform* child : dialogues->transform().children()) child->gameObject()->SetActive(false);
}

Routine GameManager::waitForSound(bool value) {
    // Only switching on waits a frame; value is the routine's own copy, so it is unchanged after
    // the wait.
    if (value) co_await NextFrame();
    if (sound_manager) {
        sound_manager->MusicHandling(value);
        sound_manager->SoundHandling(value);
    }
}

void GameManager::ControlsHandling(const std::string& name) {
    if (sound_manager) sound_manager->ButtonPress();
    const bool staysPaused = name == "Pause" || name == "0" || name == "1" || name == "2";
    // Runs for every button before its own branch. Names other than these four therefore switch
    // sound on and, unless the level has ended, restart the clock; a branch that must stop play
    // again, such as "CancelVideo" through ActivePanel, relies on coming afterwards.
    GameResumeHandling(!staysPaused);

    // Home and Next are found by distance in the build order: from a gameplay scene with index 6,
    // Home loads 1 and Next loads 4. Moving scenes in the build list breaks these jumps unless the
    // distances are kept.
    const int scene = SceneManager::GetActiveScene().buildIndex;
    if (name == "Home") {
        SceneManager::LoadScene(scene - 5);
    } else if (name == "Pause") {
        if (GameObject* pause = Panel(0)) pause->SetActive(true);
        if (time_system) time_system->TimeStopResume(false);
        if (sound_manager) sound_manager->SoundHandling(false);
    } else if (name == "0" || name == "1" || name == "2") {
        // The name is a single digit, so subtracting '0' turns "2" into 2, the number
        // ControlSwitching expects.
        const int choice = name[0] - '0';
        DataStorage::SteeringSelection(choice);
        ControlSwitching(choice);
    } else if (name == "Restart") {
        SceneManager::LoadScene(scene);
    } else if (name == "Rate") {
        DataStorage::Rating(1);
        DeactivePanel(5);
    } else if (name == "Dismiss") {
        DeactivePanel(5);
    } else if (name == "Next") {
        SceneManager::LoadScene(scene - 2);
    } else if (name == "Music") {
        music_slider_check = !music_slider_check;
        if (!music_sound_slider.empty()) SetActive(music_sound_slider[0], music_slider_check);
    } else if (name == "Sound") {
        sound_slider_check = !sound_slider_check;
        if (music_sound_slider.size() > 1) SetActive(music_sound_slider[1], sound_slider_check);
    } else if (name == "WatchVideo") {
        Debug::Log("Watch");
        WatchVideo();
    } else if (name == "CancelVideo") {
        // ActivePanel opens a panel without closing others, so the offer has to be hidden before
        // the failure panel appears.
        DeactivePanel(1);
        ActivePanel(2);
    } else if (name == "Ok") {
        // "Ok" acknowledges the notice that says why the level failed (child 3 of the failure panel);
        // the failure panel stays with its result, "Restart" and "Home". Closing the whole panel and
        // resuming would let a failed level play on and be paid again.
        if (GameObject* failed = Panel(2); failed && failed->transform().childCount() > 3)
            failed->transform().GetChild(3)->gameObject()->SetActive(false);
    } else if (name == "RefillCash") {
        RefillCash();
    }

    if (name == "Resume") {
        DeactivePanel(0);
        if (time_system) time_system->TimeStopResume(true);
        if (sound_manager) sound_manager->SoundHandling(true);
    }
}

void GameManager::LockModes() {
    // A free mode unlocked by a video lasts for one free-mode game; the for-good unlock is untouched.
    if (DataStorage::current_mode != 0) DataStorage::HasFreeMode(false);
    LockModeObjects();
}

void GameManager::LockModeObjects() {
    for (auto& g : careerModeObjects) SetActive(g, DataStorage::current_mode == 0);
    for (auto& g : freeModeObjects) SetActive(g, DataStorage::current_mode != 0);
}

void GameManager::LockNormalLevelObjects() {
    if (DataStorage::bonus_level == -1) return;
    for (auto& g : normalLevelObjects) SetActive(g, false);
}

void GameManager::ControlSwitching(int choice) {
    if (vehicle_controller) vehicle_controller->SteeringInputChoice(choice);
    // Children 1 to 5 of the driving controls: the three steering schemes' widgets.
    const bool shown[3][5] = {
        {true, true, true, false, false},    // buttons: left, right and their base
        {false, false, false, true, false},  // tilt
        {true, false, false, false, true},   // steering wheel
    };
    for (int child = 1; child <= 5; ++child) {
        // Choice 2 shows children 1 and 5 and hides 2, 3 and 4. A choice outside 0 to 2 fails the
        // range test before the table is read and hides all five.
        const bool on = choice >= 0 && choice <= 2 && shown[choice][child - 1];
        SetChildActive(vehicle_controls, child, on);
    }
    // The button for scheme 0 is always switched on, the other two only once unlocked. Nothing
    // here hides a locked one; it keeps the state the scene gave it.
    if (!pause_btns.empty()) SetActive(pause_btns[0], true);
    if (pause_btns.size() > 1 && DataStorage::HasTilt()) SetActive(pause_btns[1], true);
    if (pause_btns.size() > 2 && DataStorage::HasSteering()) SetActive(pause_btns[2], true);
    for (int i = 0; i < static_cast<int>(pause_btns.size()) && i < 3; ++i) {
        if (!pause_btns[i]) continue;
        if (auto* image = pause_btns[i]->GetComponent<Image>())
            image->sprite = i == choice ? pause_btn_pressed : pause_btn_unpressed;
    }
}

void GameManager::DrivingSwitch(int choice) {
    // Start passes in the stored value, so there this writes the same choice back; a new choice is
    // stored by the same call that applies it.
    DataStorage::DrivingSelection(choice);
    if (vehicle_controller) vehicle_controller->DrivingInputChoice(choice);
    const bool lever = choice == 1;
    SetChildActive(vehicle_controls, 6, lever);
    // Child 7 is off in both layouts; 6 and 8 are the pair that alternates.
    SetChildActive(vehicle_controls, 7, false);
    SetChildActive(vehicle_controls, 8, !lever);
    if (!driving_selection_arrow.empty()) SetActive(driving_selection_arrow[0], !lever);
    if (driving_selection_arrow.size() > 1) SetActive(driving_selection_arrow[1], lever);
}

void GameManager::ActivateOtherControls(bool value) {
    if (DataStorage::bonus_level != -1) return;
    // isInnerView is only read here, so a change of view reaches these objects the next time this
    // method runs.
    for (auto& g : controls) SetActive(g, value && !isInnerView);
}

void GameManager::ActivateInnerView(bool shouldActivate) {
    isInnerView = shouldActivate;
    if (m_mapComponent) {
        // The toggle flips the shared flag: full layout in the cabin, small outside.
        Minimap::isFullScreen = !shouldActivate;
        m_mapComponent->ToggleSize();
    }
    if (!minimapUI) return;
    Transform& map = minimapUI->transform();
    if (shouldActivate) {
        minimapUI->renderMode = RenderMode::WorldSpace;
        // The first RectTransform found under the bus serves as the cabin display, so adding
        // another one to the bus can change where the map lands.
        RectTransform* display = player ? player->GetComponentInChildren<RectTransform>(true) : nullptr;
        if (display) {
            // The map takes the display's pose first and then becomes a child of the bus, so that
            // it travels along with it.
            map.SetPositionAndRotation(display->transform().position(), display->transform().rotation());
            map.setLocalScale(display->transform().localScale());
        }
        if (player) map.SetParent(&player->transform(), true);
    } else {
        ReturnMapHome();
    }
}

void GameManager::ReturnMapHome() {
    if (!minimapUI) return;
    Transform& map = minimapUI->transform();
    minimapUI->renderMode = RenderMode::ScreenSpaceOverlay;
    if (m_mapComponent) {
        // Must precede the local values below: they are relative to the parent, and applied while
        // the map still hung under the bus they would place it relative to the bus.
        map.SetParent(m_mapComponent->transform().parent(), true);
        // Drawn where it was, just over its home: what the HUD draws over the map (its unlock offer) stays
        // over it and within reach.
        if (map.parent() == m_mapComponent->transform().parent())
            map.SetSiblingIndex(m_mapComponent->transform().GetSiblingIndex() + 1);
    }
    // Copies the local pose and then the anchors, pivot, position and size, because a rectangle's
    // place depends on all of them; copying the position alone would shift the map if the anchors
    // differ.
    if (minimapTransform) {
        const Transform& home = minimapTransform->transform();
        map.setLocalPosition(home.localPosition());
        map.setLocalRotation(home.localRotation());
        map.setLocalScale(home.localScale());
        if (auto* rect = minimapUI->GetComponent<RectTransform>()) {
            rect->anchorMin = minimapTransform->anchorMin;
            rect->anchorMax = minimapTransform->anchorMax;
            rect->pivot = minimapTransform->pivot;
            rect->anchoredPosition = minimapTransform->anchoredPosition;
            rect->sizeDelta = minimapTransform->sizeDelta;
        }
    }
}

void GameManager::ResetRVButtons() {
    SetActive(unlockMapButton, !DataStorage::HasMap());
    SetActive(unlockSteeringButton, !DataStorage::HasSteering());
    SetActive(unlockTiltButton, !DataStorage::HasTilt());
}

void GameManager::RewardedPanel(int value) {
    PlayerStop(false);
    if (time_system) time_system->TimeStopResume(false);
    StartCoroutine(waitForSound(false));
    Ref<GameObject> offer = Panel(1);
    SetActive(offer, true);
    // Remembered so that RefillCash grants what this panel offers. For value 1 child 1 is shown
    // and child 0 hidden; for value 0 it is the other way round.
    reward_type = value;
    SetChildActive(offer, value != 0 ? 1 : 0, true);
    SetChildActive(offer, value == 0 ? 1 : 0, false);
}

void GameManager::VideoComplete() {
    // A controller whose scene is still loading has offered nothing yet: the video belonged to the scene
    // before, whose offer is gone with it.
    if (!sceneStarted_ || PluginsInitialization::isRewarded) return;
    // The once-only flag is set only when something was granted; a purpose GrantReward does not
    // handle leaves it clear. The bus release and the sound that follow happen in either case.
    if (GrantReward(RewardedVideoHandler::m_RewardedVideoType)) PluginsInitialization::isRewarded = true;
    PlayerStop(false);
    StartCoroutine(waitForSound(true));
    ResetRVButtons();
}

bool GameManager::GrantReward(RewardedVideoType purpose) {
    switch (purpose) {
        case RewardedVideoType::TimesUp:
            if (time_system) time_system->ResetTime(timeReward);
            AnalyticsEvents::DesignEvent("RewardedVideo:Gameplay_Screen:Time_VideoCompleted", 0.0f);
            DeactiveAllPanels();
            return true;
        // The steering and tilt unlocks leave the panels open, unlike the time, map and fuel
        // rewards, which close them all.
        case RewardedVideoType::UnlockSteeringWheel:
            DataStorage::HasSteering(true);
            AnalyticsEvents::DesignEvent("RewardedVideo:Pause_Panel:UnlockSteeringWheel_VideoCompleted",
                                         0.0f);
            return true;
        case RewardedVideoType::UnlockTiltControl:
            DataStorage::HasTilt(true);
            AnalyticsEvents::DesignEvent("RewardedVideo:Pause_Panel:UnlockTiltControl_VideoCompleted", 0.0f);
            return true;
        case RewardedVideoType::UnlockMap:
            DataStorage::HasMap(true);
            AnalyticsEvents::DesignEvent("RewardedVideo:Gameplay_Screen:UnlockMap_VideoCompleted", 0.0f);
            DeactiveAllPanels();
            return true;
        case RewardedVideoType::DoubleYourReward: {
            // Hidden straight away so that the offer cannot be taken a second time from the same
            // panel.
            SetActive(doubleYourRewardButton, false);
            // Used only for the analytics event: a completion cash of 300 is reported as 600. It
            // stays 0 without a result component or when the level has no entry in the table.
            int completionCash = 0;
            if (result) {
                result->ShowUpdatedResult();
                const int level = DataStorage::current_level;
                if (level >= 0 && level < static_cast<int>(result->level_complete_cash.size()))
                    completionCash = result->level_complete_cash[level];
            }
            AnalyticsEvents::DesignEvent("RewardedVideo:LevelComplete_Panel:DoubleYourReward_VideoCompleted",
                                         static_cast<float>(completionCash * 2));
            return true;
        }
        case RewardedVideoType::Fuel:
            // The odometer has to go back as well. ResetFuel alone only clears the stop flag, and
            // the next fuel update would find the distance still used up and open the offer again.
            if (player)
                if (auto* odometer = player->GetComponent<DistanceCalculation>()) odometer->ResetDistance();
            if (fuel_handling) fuel_handling->ResetFuel();
            AnalyticsEvents::DesignEvent("RewardedVideo:Gameplay_Screen:Fuel_VideoCompleted", 0.0f);
            DeactiveAllPanels();
            return true;
        default:
            return false;
    }
}

void GameManager::RefillCash() {
    // Exactly 500 is enough and leaves 0; with 499 nothing is deducted, and the level fails as if
    // the offer had been declined.
    if (DataStorage::Cash() < kRefillPrice) {
        DeactivePanel(1);
        ActivePanel(2);
        return;
    }
    DataStorage::Cash(DataStorage::Cash() - kRefillPrice);
    // The payment buys what the panel offers, whatever video was last requested anywhere, and settles any
    // video still pending so that it cannot grant a second time.
    GrantReward(reward_type == 1 ? RewardedVideoType::Fuel : RewardedVideoType::TimesUp);
    PluginsInitialization::isRewarded = true;
    // From here on the steps match the end of VideoComplete, so a paid refill and a watched video
    // resume play in the same way.
    PlayerStop(false);
    StartCoroutine(waitForSound(true));
    ResetRVButtons();
}

void GameManager::WatchVideo() {
    if (!PluginsInitialization::isPluginInitialized) return;
    AdvertService::ShowRewardedVideo(kGameplayPlacement);
    // Arms VideoComplete for the video just requested; without this the flag left by an earlier
    // grant would make it ignore the new completion.
    PluginsInitialization::isRewarded = false;
    AdvertService::LoadRewardedVideo(kGameplayPlacement);
}

// Ends the same way as "CancelVideo": without a video there is no reward, so the offer closes and
// the level fails.
void GameManager::FailureToShow() {
    DeactivePanel(1);
    ActivePanel(2);
}

// The purpose must be recorded before WatchVideo, because the completion notice carries none and
// VideoComplete reads it from this static member. All the offer methods below follow this order.
void GameManager::WatchTimeRV() {
    RewardedVideoHandler::m_RewardedVideoType = RewardedVideoType::TimesUp;
    WatchVideo();
    AnalyticsEvents::DesignEvent("Ad_Experiment:Level_Timeout_Screen:AdType_RewardedVideo:Ad_Shown",
                                 timeReward);
}

// Grants the same as WatchTimeRV; only the analytics event differs, telling the early offer apart
// from the one made when time is up.
void GameManager::WatchGetMoreTimeRV() {
    RewardedVideoHandler::m_RewardedVideoType = RewardedVideoType::TimesUp;
    WatchVideo();
    AnalyticsEvents::DesignEvent("Ad_Experiment:Get_More_Time:AdType_RewardedVideo:Ad_Shown");
}

void GameManager::WatchFuelRV() {
    RewardedVideoHandler::m_RewardedVideoType = RewardedVideoType::Fuel;
    WatchVideo();
    AnalyticsEvents::DesignEvent("Ad_Experiment:Fuel_Finished_Screen:AdType_RewardedVideo:Ad_Shown");
}

// The same fuel reward as WatchFuelRV, requested from the low-fuel button before the tank is
// empty.
void GameManager::WatchGetMoreFuelRV() {
    RewardedVideoHandler::m_RewardedVideoType = RewardedVideoType::Fuel;
    WatchVideo();
    AnalyticsEvents::DesignEvent("Ad_Experiment:Get_More_Fuel:AdType_RewardedVideo:Ad_Shown");
}

void GameManager::WatchUnlockMapRV() {
    RewardedVideoHandler::m_RewardedVideoType = RewardedVideoType::UnlockMap;
    WatchVideo();
    AnalyticsEvents::DesignEvent("Ad_Experiment:Unlock_Map:AdType_RewardedVideo:Ad_Shown");
}

void GameManager::WatchTiltRV() {
    RewardedVideoHandler::m_RewardedVideoType = RewardedVideoType::UnlockTiltControl;
    WatchVideo();
    AnalyticsEvents::DesignEvent("Ad_Experiment:Unlock_Tilt_Control:AdType_RewardedVideo:Ad_Shown");
}

void GameManager::WatchSteeringRV() {
    RewardedVideoHandler::m_RewardedVideoType = RewardedVideoType::UnlockSteeringWheel;
    WatchVideo();
    AnalyticsEvents::DesignEvent("Ad_Experiment:Unlock_SteeringWheel_Control:AdType_RewardedVideo:Ad_Shown");
}

// The amount is not fixed here; ShowUpdatedResult is called only once the video has completed.
void GameManager::WatchDoubleYourReward() {
    RewardedVideoHandler::m_RewardedVideoType = RewardedVideoType::DoubleYourReward;
    WatchVideo();
    AnalyticsEvents::DesignEvent("Ad_Experiment:Double_Your_Reward:AdType_RewardedVideo:Ad_Shown");
}

// Gives nullptr without a dialogues object, which is why callers test the result before using it.
GameObject* GameManager::Panel(int index) const {
    return Child(dialogues, index);
}

}  // namespace game
