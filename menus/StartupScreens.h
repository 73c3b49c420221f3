#pragma once
// The two scenes without gameplay: the start-up scene (splash, advertising consent, advert SDK start) and
// the loading scene that loads the gameplay scene in the background.

#include <array>
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class GameObject;
}

namespace game {

// Which privacy-policy document the consent panel's button opens.
enum class StudioPrivacyPolicy : std::int32_t { Bravik = 0, Quolen = 1, Sarnet = 2, Miltra = 3, Tovesk = 4 };

// The five document addresses in StudioPrivacyPolicy order; configuration from content/menus.json.
struct PrivacyPolicyAddresses {
    static inline std::array<std::string, 5> table{};
    // The address of policy, or "" for a value outside the table.
    static std::string For(StudioPrivacyPolicy policy);
};

// The splash: starts the analytics SDK, and when asked shows its loading indicator (child 0) and moves on
// to the next scene 5 seconds later.
class SplashScreen : public platform::Component {
public:
    void Awake() override;
    void EnableLoading();

private:
    platform::Routine LoadAfterWait();
};

// The advertising-consent panel. Asked once until accepted; "No" is asked again at the next launch.
class UserConsent : public platform::Component {
public:
    StudioPrivacyPolicy Policy = StudioPrivacyPolicy::Bravik;
    // Seconds between the panel closing and the main menu loading.
    float LoadingWaitTime = 5.0f;
    // Shown while the main menu is on its way (our addition: the player sees that something happens).
    platform::Ref<platform::GameObject> loadingIndicator;

    void OnEnable() override;
    void Ok();
    void No();
    void PrivacyPolicy();
    void OpenLinks(StudioPrivacyPolicy _policy);
    void LoadMainScene();

private:
    void Close();
};

// A second, simpler splash timer: 5 seconds, then the main menu.
class LoadScene : public platform::Component {
public:
    void LoadNextScene();

private:
    platform::Routine LoadAfterWait();
};

// The loading scene: loads the next scene in the background; the engine switches as soon as it is done.
class LoadingScene : public platform::Component {
public:
    void Start() override;

private:
    platform::Routine LoadInBackground();
};

}  // namespace game
