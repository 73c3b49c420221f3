#pragma once
// The showroom: six vehicles, one at a time, each driving into view; its capacity, price and property bars;
// buying with cash, up to four upgrade steps, cash from rewarded videos, and play with an owned vehicle
// (career: level selection next; free mode: straight to loading).

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace platform

namespace game {

class MoveVehicle;

class VehicleSelection : public platform::Component {
public:
    static constexpr int kVehicles = 6;
    static constexpr int kPlacement = 3;

    platform::Ref<platform::GameObject> camera;
    std::vector<platform::Ref<MoveVehicle>> buses;
    std::vector<platform::Ref<platform::GameObject>> views;
    // Acceleration, suspension, brake, power.
    std::vector<platform::Ref<platform::Image>> properties;
    std::vector<platform::Ref<platform::Slider>> propertySliders;
    std::vector<platform::Ref<platform::GameObject>> propertyHandleSlideArea;
    std::vector<platform::Ref<platform::Text>> propertyUpgradeText;
    // Child 0 buy, child 1 play.
    platform::Ref<platform::GameObject> status;
    platform::Ref<platform::GameObject> lock_img;
    std::vector<float> accelaration, suspension, brake, power;
    platform::Ref<platform::Text> passenger_text;
    std::vector<int> passenger_count;
    std::vector<int> vehicle_prices;
    std::vector<platform::Ref<platform::AudioSource>> audio_source;
    platform::AudioClipPtr button_clip;
    platform::Ref<platform::Text> price_text;
    platform::Ref<platform::Text> total_cash;
    float acceleration_upgradeFactor = 0.1f;
    float suspension_upgradeFactor = 0.05f;
    float brake_upgradeFactor = 0.05f;
    float power_upgradeFactor = 0.1f;
    // Child 0 is its label.
    platform::Ref<platform::GameObject> upgradeButton;
    platform::Ref<platform::GameObject> upgradePanel;
    std::vector<int> upgradeCost{1000, 2500, 5000, 10000};
    platform::Ref<platform::Text> upgradePanelText;
    platform::Ref<platform::GameObject> notEnoughCashPanel;
    platform::Ref<platform::Text> notEnoughCashPanelText;
    // Our additions: the shown vehicle's name, and how much cash a vehicle that cannot be afforded lacks.
    platform::Ref<platform::Text> name_text;
    std::vector<std::string> vehicle_names;
    platform::Ref<platform::Text> missing_text;

    int currentIndex() const { return current_index; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    void Next();
    void Previous();
    void Buy();
    void Play();
    void Back();
    void Upgrade();
    void DoUpgrade();
    void LockUpgradePanel(bool shouldLock);
    void LockNotEnoughCashPanel(bool shouldLock);
    void EarnCashRV();
    void EarnUpgradeCashRV();
    void WatchVideo();
    void GiveReward();
    void VideoComplete();
    void UpdateInfo();
    void LockProperties();

private:
    void Show(int index);
    // The cost of the shown vehicle's next step (the last entry once every step is bought).
    int NextCost() const;
    int current_index = 0;
    bool subscribed_ = false;
};

}  // namespace game
