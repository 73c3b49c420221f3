// The start-up scene (splash, consent panel, advert SDK readiness) and the loading scene.

#include "menus/StartupScreens.h"
#include "platform/ui/UI.h"
#include "scenes/MenuKit.h"
#include "scenes/MenuScenes.h"
#include "services/PluginsInitialization.h"

using namespace platform;

namespace game {

namespace {
using K = SceneKit;

// A turning ring under the splash title while the main menu is on its way.
class LoadingSpinner : public Component {
public:
    // Turns 240 degrees a second, one round in 1.5 seconds, whatever the frame rate: at 60 frames
    // a second each step is 4 degrees. The angle is kept in a field and the rotation set afresh
    // from it, not read back.
    void Update() override {
        angle_ -= 240.0f * Time::deltaTime();
        transform().setLocalRotation(Quaternion::Euler(0, 0, angle_));
    }

private:
    // Never wrapped: after 3 seconds it is -720, which places the ring just as 0 does.
    float angle_ = 0.0f;
};

// Comes back inactive; BuildStartup hands it to the consent component. The ring is 54 wide and the
// text starts at 70, which leaves a gap of 16 between them.
GameObject* LoadingIndicator(Transform* parent) {
    GameObject* loading = K::Widget("Loading", parent, K::kBottom, {0, 80}, {420, 60});
    GameObject* ring = K::Widget("Spinner", &loading->transform(), K::kLeft, {0, 0}, {54, 54});
    K::AddImage(ring, MenuKit::kGold, "ring")->raycastTarget = false;
    ring->AddComponent<LoadingSpinner>();
    K::Label("LoadingText", &loading->transform(), K::kLeft, {70, 0}, {340, 50}, "LOADING...", 34);
    loading->SetActive(false);
    return loading;
}
}  // namespace

void MenuScenes::BuildStartup(const MenuConfig& config) {
    // Set before the scene's objects are created, so whatever reads the table here finds this
    // configuration's entries.
    PrivacyPolicyAddresses::table = config.privacyPolicies;
    GameObject::Create("Plugins")->AddComponent<PluginsInitialization>();

    // ScreenAnalytics::Menu looks up "Startup", "ConsentPanel" and the panel's three button names,
    // so renaming one here ends its reports unless the table there follows.
    GameObject* root = MenuKit::Canvas("Startup");
    // The splash: the game's name over our own picture of the city at dusk.
    GameObject* splash = K::Fill("Splash", &root->transform());
    auto* splashScreen = splash->AddComponent<SplashScreen>();
    GameObject* loading = LoadingIndicator(&splash->transform());
    GameObject* skyline = K::Widget("Skyline", &splash->transform(), K::kBottom, {0, 0}, {1280, 260});
    K::AddImage(skyline, {0.07f, 0.09f, 0.14f, 1.0f})->raycastTarget = false;
    // One height for each tower; the loop below runs to 14 and must match this list.
    const float heights[] = {140, 210, 120, 250, 170, 90, 230, 150, 200, 110, 180, 240, 130, 160};
    // Towers are 80 wide and start 92 apart, leaving gaps of 12. The last starts at 13 * 92 = 1196
    // and ends at 1276, just inside the skyline's 1280.
    for (int i = 0; i < 14; ++i) {
        GameObject* b = K::Widget("Tower " + std::to_string(i), &skyline->transform(), K::kLowerLeft,
                                  {static_cast<float>(i) * 92.0f, 0}, {80, heights[i]});
        // The red share cycles through 0.16, 0.18 and 0.20, so neighbouring towers differ
        // slightly.
        K::AddImage(b, {0.16f + 0.02f * static_cast<float>(i % 3), 0.19f, 0.28f, 1.0f})->raycastTarget = false;
    }
    GameObject* road = K::Widget("Road", &splash->transform(), K::kBottom, {0, 0}, {1280, 40});
    K::AddImage(road, {0.18f, 0.18f, 0.2f, 1.0f})->raycastTarget = false;
    GameObject* bus = K::Widget("SplashBus", &splash->transform(), K::kBottom, {-300, 30}, {260, 90});
    K::AddImage(bus, {0.93f, 0.75f, 0.18f, 1.0f}, "button")->raycastTarget = false;
    // Windows, a door and two wheels, so the shape reads as a bus at a glance.
    for (int i = 0; i < 5; ++i) {
        // The fifth window runs from 174 to 206. The door, hung from the right edge of the 260
        // wide body, starts at 216, so the two stay 10 apart.
        GameObject* w = K::Widget("Window " + std::to_string(i), &bus->transform(), K::kUpperLeft,
                                  {14.0f + static_cast<float>(i) * 40.0f, -12}, {32, 30});
        K::AddImage(w, {0.62f, 0.80f, 0.92f, 1.0f})->raycastTarget = false;
    }
    GameObject* door = K::Widget("Door", &bus->transform(), K::kUpperRight, {-14, -12}, {30, 66});
    K::AddImage(door, {0.20f, 0.26f, 0.34f, 1.0f})->raycastTarget = false;
    // x is the wheel's centre, and half its width comes off because Widget places the left edge.
    // The wheels hang 18 below the body, which stands at 30, so they touch down at 12, on the 40
    // high road.
    for (float x : {50.0f, 200.0f}) {
        GameObject* wheel = K::Widget("Wheel", &bus->transform(), K::kLowerLeft, {x - 20.0f, -18}, {40, 40});
        K::AddImage(wheel, {0.10f, 0.10f, 0.12f, 1.0f}, "circle")->raycastTarget = false;
    }
    K::Label("Title", &splash->transform(), K::kTop, {0, -150}, {1100, 150}, "CITY BUS", 120)->alignment =
        TextAnchor::MiddleCenter;
    K::Label("Tagline", &splash->transform(), K::kTop, {0, -260}, {1100, 60}, "Drive the route. Serve every stop.", 36)
        ->alignment = TextAnchor::MiddleCenter;

    // The consent panel, in plain words.
    GameObject* panel = MenuKit::Panel("ConsentPanel", &root->transform(), {860, 560}, true);
    auto* consent = panel->AddComponent<UserConsent>();
    consent->Policy = static_cast<StudioPrivacyPolicy>(config.privacyPolicy);
    // The indicator hangs under the splash and not under this panel, so hiding the panel leaves it
    // visible.
    consent->loadingIndicator = Ref<GameObject>(loading);
    K::Label("ConsentTitle", &panel->transform(), K::kTop, {0, -30}, {800, 60}, "ADVERTS AND YOUR PRIVACY", 40)
        ->alignment = TextAnchor::MiddleCenter;
    K::Label("ConsentText", &panel->transform(), K::kTop, {0, -100}, {780, 240}, config.consentText, 24);
    // Each handler keeps its own copy of this Ref and tests it, so a press after the component is
    // gone does nothing.
    Ref<UserConsent> c(consent);
    K::MakeButton("Ok", &panel->transform(), K::kBottom, {-210, 40}, {240, 80}, "OK", MenuKit::kGreen, [c] {
        if (c) c->Ok();
    });
    K::MakeButton("No", &panel->transform(), K::kBottom, {210, 40}, {240, 80}, "NO", MenuKit::kGrey, [c] {
        if (c) c->No();
    });
    // Sits at 135, above the other two buttons, whose tops are at 40 + 80 = 120.
    K::MakeButton("PrivacyPolicy", &panel->transform(), K::kBottom, {0, 135}, {360, 56}, "PRIVACY POLICY",
                  MenuKit::kBlue, [c] {
                      if (c) c->PrivacyPolicy();
                  });
    (void)splashScreen;
}

void MenuScenes::BuildLoading() {
    // ScreenAnalytics::Menu finds the loading scene by this name.
    GameObject* root = MenuKit::Canvas("LoadingScreen");
    root->AddComponent<LoadingScene>();
    GameObject* back = K::Fill("LoadingImage", &root->transform());
    K::AddImage(back, MenuKit::kNight)->raycastTarget = false;
    K::Label("LoadingText", &back->transform(), K::kCentre, {0, 0}, {800, 80}, "LOADING THE CITY...", 48)->alignment =
        TextAnchor::MiddleCenter;
}

}  // namespace game
