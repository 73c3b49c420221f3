/*
 * Runs the vehicle showroom around current_index, which Show changes and UpdateInfo copies to
 * DataStorage::current_vehicle. UpdateInfo redraws texts and buttons after a change of vehicle, a
 * purchase or a cash reward, while Update eases the camera and the property bars a little each
 * frame. Buy and DoUpgrade check ownership and cash again at the press. Cash from a video arrives
 * through GiveReward, which is subscribed between OnEnable and OnDisable.
 */
#include "menus/VehicleSelection.h"

#include <algorithm>

#include "data/DataStorage.h"
#include "data/Saturating.h"
#include "menus/MenuSupport.h"
#include "menus/MenuValues.h"
#include "platform/core/Core.h"
#include "platform/ui/UI.h"
#include "services/AdvertService.h"
#include "services/AnalyticsEvents.h"
#include "services/PluginsInitialization.h"
#include "services/RewardedVideoHandler.h"
#include "traffic/MoveVehicle.h"

using namespace platform;

namespace game {

namespace {
// The per-vehicle lists need not reach kVehicles entries: an index outside gives the fallback,
// which here is a null Ref, 0 or an empty string.
template <class T>
T At(const std::vector<T>& list, int i, T fallback = T{}) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)] : fallback;
}
void SetActive(const Ref<GameObject>& g, bool active) {
    if (g) g->SetActive(active);
}
void SetText(const Ref<Text>& t, const std::string& text) {
    if (t) t->text = text;
}
}  // namespace

void VehicleSelection::OnEnable() {
    MenuSupport::RequestVideo(kPlacement);
    AdvertService::RewardedVideoCompleted().Subscribe(this, &VehicleSelection::GiveReward);
    subscribed_ = true;
}

void VehicleSelection::OnDisable() {
    // The flag keeps each unsubscribe paired with a subscribe made in OnEnable.
    if (subscribed_) AdvertService::RewardedVideoCompleted().Unsubscribe(this, &VehicleSelection::GiveReward);
    subscribed_ = false;
}

void VehicleSelection::Start() {
    // Show starts a bus only on a change of vehicle, so the first one is started here.
    if (MoveVehicle* bus = At(buses, current_index).get()) bus->forward = true;
    UpdateInfo();
    MenuSupport::RestoreMusic();
    MenuSupport::ApplySoundVolume(audio_source);
}

void VehicleSelection::Update() {
    SetText(total_cash, std::to_string(MenuValues::Cash()));
    LockProperties();
    // The camera covers 5 percent of the remaining distance each frame, so it slows as it nears
    // the view: from 10 units away it moves 0.5, then 0.475. Without a view for this vehicle it
    // stays put.
    if (camera && At(views, current_index)) {
        const Vector3 from = camera->transform().position();
        const Vector3 to = At(views, current_index)->transform().position();
        camera->transform().setPosition(from + (to - from) * 0.05f);
    }
}

// The number of steps bought indexes the cost list, held to its last entry: with the default
// costs, 1 step gives 2500, and 4 steps give index 3, so 10000. An empty list returns 0 early,
// because its last index would be -1.
int VehicleSelection::NextCost() const {
    if (upgradeCost.empty()) return 0;
    const int v = std::min(MenuValues::UpgradeVersion(), static_cast<int>(upgradeCost.size()) - 1);
    return upgradeCost[static_cast<std::size_t>(v)];
}

void VehicleSelection::UpdateInfo() {
    // MenuValues::UpgradeVersion goes by current_vehicle, so the bars and NextCost follow the
    // shown vehicle only after this.
    DataStorage::current_vehicle = current_index;
    const int cash = MenuValues::Cash();
    SetText(total_cash, std::to_string(cash));
    SetText(passenger_text, std::to_string(At(passenger_count, current_index)));
    SetText(name_text, At(vehicle_names, current_index));
    // Only the unaffordable case below fills this text, so the previous vehicle's shortfall is
    // cleared first.
    SetText(missing_text, "");
    auto* upgrade = upgradeButton ? upgradeButton->GetComponent<Button>() : nullptr;
    auto* label = upgradeButton && upgradeButton->transform().childCount() > 0
                      ? upgradeButton->transform().GetChild(0)->gameObject()
                      : nullptr;
    // Null when status is unset or has too few children, so the result is tested before use.
    auto child = [this](int i) -> GameObject* {
        return status && i < status->transform().childCount() ? status->transform().GetChild(i)->gameObject() : nullptr;
    };
    // There are three outcomes: an owned vehicle shows play, an affordable one shows buy, and one
    // too dear hides both with status and names the shortfall. With price 5000 and cash 3200 the
    // text reads $1800 MORE NEEDED.
    if (MenuValues::Owned(current_index)) {
        SetText(price_text, "0");
        SetActive(lock_img, false);
        if (upgrade) upgrade->interactable = true;
        if (label) label->SetActive(true);
        SetActive(status, true);
        if (child(0)) child(0)->SetActive(false);
        if (child(1)) child(1)->SetActive(true);
    } else {
        const int price = At(vehicle_prices, current_index);
        SetActive(lock_img, true);
        if (upgrade) upgrade->interactable = false;
        if (label) label->SetActive(false);
        SetText(price_text, std::to_string(price));
        if (cash >= price) {
            SetActive(status, true);
            if (child(0)) child(0)->SetActive(true);
            if (child(1)) child(1)->SetActive(false);
        } else {
            SetActive(status, false);
            SetText(missing_text, "$" + std::to_string(price - cash) + " MORE NEEDED");
        }
    }
    // A bus the player does not own cannot be upgraded: its button would stand there blank.
    SetActive(upgradeButton, DataStorage::ShouldUpgrade() && MenuValues::Owned(current_index));
}

// Each bar eases toward the base value plus the factor times the steps bought, and each slider
// toward the same sum with all M steps. With base 0.5, factor 0.1 and 2 steps the bar aims at 0.7,
// and from 0.5 it moves to 0.51 in this frame.
void VehicleSelection::LockProperties() {
    const int v = MenuValues::UpgradeVersion(), M = DataStorage::maxUpgradeVersion;
    // The order here, in factors and in the properties and propertySliders lists must match, since
    // one p indexes them all.
    const std::vector<float>* bases[4] = {&accelaration, &suspension, &brake, &power};
    const float factors[4] = {acceleration_upgradeFactor, suspension_upgradeFactor, brake_upgradeFactor,
                              power_upgradeFactor};
    const bool more = DataStorage::ShouldUpgrade();
    for (int p = 0; p < 4; ++p) {
        const float b = At(*bases[p], current_index);
        if (Image* bar = At(properties, p).get())
            bar->setFillAmount(bar->fillAmount() + (b + factors[p] * static_cast<float>(v) - bar->fillAmount()) * 0.05f);
        if (Slider* slider = At(propertySliders, p).get()) {
            slider->SetValueWithoutNotify(slider->value() +
                                          (b + factors[p] * static_cast<float>(M) - slider->value()) * 0.05f);
            slider->gameObject()->SetActive(more);
        }
    }
    for (const auto& area : propertyHandleSlideArea) SetActive(area, more);
    for (const auto& text : propertyUpgradeText) SetText(text, "+" + std::to_string(M - v));
}

// Sends the old bus away before current_index changes, as its index is lost afterwards. The caller
// must pass an index in 0..kVehicles - 1; Next and Previous wrap it, so Next goes from 5 to 0.
void VehicleSelection::Show(int index) {
    MenuSupport::PlayClick(audio_source, button_clip);
    if (MoveVehicle* bus = At(buses, current_index).get()) {
        bus->forward = false;
        bus->back = true;
    }
    current_index = index;
    if (MoveVehicle* bus = At(buses, current_index).get()) bus->forward = true;
    UpdateInfo();
}

void VehicleSelection::Next() { Show(current_index == kVehicles - 1 ? 0 : current_index + 1); }
void VehicleSelection::Previous() { Show(current_index == 0 ? kVehicles - 1 : current_index - 1); }

void VehicleSelection::Buy() {
    MenuSupport::PlayClick(audio_source, button_clip);
    const int price = At(vehicle_prices, current_index), cash = MenuValues::Cash();
    // The buy button is only offered when the cash covers the price; a press that comes anyway buys nothing.
    if (MenuValues::Owned(current_index) || cash < price) {
        Debug::LogWarning("VehicleSelection: vehicle " + std::to_string(current_index) + " not bought (cash " +
                          std::to_string(cash) + ", price " + std::to_string(price) + ")");
        UpdateInfo();
        return;
    }
    // The check above ensures that cash is at least price, so the balance cannot drop below 0.
    // UpdateInfo comes last because it reads both stored values to swap buy for play.
    DataStorage::Cash(cash - price);
    DataStorage::VehicleStatus(current_index, 1);
    UpdateInfo();
}

void VehicleSelection::Play() {
    MenuSupport::PlayClick(audio_source, button_clip);
    if (!MenuValues::Owned(current_index)) return;
    DataStorage::current_vehicle = current_index;
    const int here = SceneManager::GetActiveScene().buildIndex;
    // A mode other than 0 skips one scene: from build index 3, career loads 4 and free mode loads
    // 5.
    SceneManager::LoadScene(DataStorage::current_mode == 0 ? here + 1 : here + 2);
    AnalyticsEvents::DesignEvent(
        "UI_Navigation:Vehicle_Selection_Screen:Vehicle_" + std::to_string(DataStorage::current_vehicle) + "_BtnClick",
        0.0f);
}

void VehicleSelection::Back() {
    MenuSupport::PlayClick(audio_source, button_clip);
    SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex - 1);
}

// Spends nothing: it only picks the panel to open, and DoUpgrade makes the purchase. In both panel
// methods false shows and true hides, and the cost is written only on showing.
void VehicleSelection::Upgrade() {
    if (MenuValues::Cash() < NextCost())
        LockNotEnoughCashPanel(false);
    else
        LockUpgradePanel(false);
}

void VehicleSelection::LockUpgradePanel(bool shouldLock) {
    SetActive(upgradePanel, !shouldLock);
    if (!shouldLock) SetText(upgradePanelText, "THIS VEHICLE UPGRADE COSTS $" + std::to_string(NextCost()));
}

void VehicleSelection::LockNotEnoughCashPanel(bool shouldLock) {
    SetActive(notEnoughCashPanel, !shouldLock);
    if (!shouldLock) SetText(notEnoughCashPanelText, "THIS VEHICLE UPGRADE COSTS $" + std::to_string(NextCost()));
}

void VehicleSelection::DoUpgrade() {
    // The cost is read before the version goes up, since NextCost would then give the following
    // step's price. With 1 step bought and 3000 cash, 2500 is taken, 500 stays and the version
    // becomes 2.
    const int c = NextCost(), cash = MenuValues::Cash();
    if (DataStorage::ShouldUpgrade() && MenuValues::Owned(current_index) && cash >= c) {
        DataStorage::Cash(cash - c);
        SetText(total_cash, std::to_string(DataStorage::Cash()));
        DataStorage::UpgradeVersion(MenuValues::UpgradeVersion() + 1);
    } else if (DataStorage::ShouldUpgrade()) {
        Debug::LogWarning("VehicleSelection: upgrade not bought (cash " + std::to_string(cash) + ", cost " +
                          std::to_string(c) + ")");
    }
    SetActive(upgradeButton, DataStorage::ShouldUpgrade());
    LockUpgradePanel(true);
}

void VehicleSelection::EarnCashRV() {
    // Set before the video is requested, because VideoComplete picks the reward by this value.
    RewardedVideoHandler::m_RewardedVideoType = RewardedVideoType::EarnCash;
    WatchVideo();
    AnalyticsEvents::DesignEvent("Ad_Experiment:Free_Cash:AdType_RewardedVideo:Ad_Shown",
                                 static_cast<float>(DataStorage::cashReward));
}

void VehicleSelection::EarnUpgradeCashRV() {
    RewardedVideoHandler::m_RewardedVideoType = RewardedVideoType::UpgradeEarnCash;
    WatchVideo();
    AnalyticsEvents::DesignEvent("Ad_Experiment:Free_Cash:AdType_RewardedVideo:Ad_Shown",
                                 static_cast<float>(DataStorage::cashReward));
}

void VehicleSelection::WatchVideo() { MenuSupport::WatchVideo(kPlacement, "VehicleSelection"); }

// VideoComplete sets isRewarded once it has paid, so a further completion event pays nothing until
// the flag is cleared again.
void VehicleSelection::GiveReward() {
    if (!PluginsInitialization::isRewarded) VideoComplete();
}

void VehicleSelection::VideoComplete() {
    const RewardedVideoType purpose = RewardedVideoHandler::m_RewardedVideoType;
    if (purpose == RewardedVideoType::UpgradeEarnCash) {
        // Near 2147483647, the top of the balance range, a plain sum would overflow int.
        DataStorage::Cash(SaturatingAdd(MenuValues::Cash(), DataStorage::cashReward));
        SetText(total_cash, std::to_string(DataStorage::Cash()));
        const int c = NextCost(), cash = DataStorage::Cash();
        // The two conditions are opposites, so one panel opens as the other closes: at a cost of
        // 2500, a balance of 2600 opens the upgrade panel, and 2400 opens the not-enough-cash one.
        LockNotEnoughCashPanel(cash >= c);
        LockUpgradePanel(cash < c);
    } else if (purpose == RewardedVideoType::EarnCash) {
        DataStorage::Cash(SaturatingAdd(MenuValues::Cash(), DataStorage::cashReward));
        SetText(total_cash, std::to_string(DataStorage::Cash()));
    } else {
        // The reward has another purpose, so isRewarded stays as it is and the listener it belongs
        // to can still grant it.
        return;
    }
    UpdateInfo();
    PluginsInitialization::isRewarded = true;
    AnalyticsEvents::DesignEvent("RewardedVideo:VehicleSelection:Cash_VideoCompleted", 0.0f);
}

}  // namespace game
