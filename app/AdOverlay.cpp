/*
 * Builds the advert widgets once and then copies the local provider's state onto them each frame.
 * Create lays out the banner and the dimmed screen that holds the card, the clip and the close
 * button; LateUpdate shows or hides each one and fills in the texts. The overlay decides nothing
 * about adverts itself: the close button tells the provider to close, and the widgets follow from
 * its new state.
 */
#include "app/AdOverlay.h"

#include <cmath>
#include <string>

#include "platform/ads/Ads.h"
#include "platform/core/Core.h"
#include "platform/ui/UI.h"
#include "scenes/SceneKit.h"

using namespace platform;

namespace game {

namespace {

// Above every screen's canvas, so the advert is drawn last and takes the press.
constexpr int kSortingOrder = 1000;

// Holds pointers to string literals, so what Headline and Tagline return stays valid for the whole
// run. The order of the entries must match the pictures in AdArt's CardPicture.
struct HouseCard {
    const char* headline;
    const char* tagline;
};

// What the studio advertises: the game's own features and vehicles.
constexpr HouseCard kCards[LocalAdProvider::kHouseCards] = {
    {"SIX BUSES TO DRIVE", "From the city shuttle to the school bus: buy them with the cash you earn."},
    {"FREE MODE", "Finish the career and drive the whole city at your own pace."},
    {"TEN CAREER LEVELS", "Serve every stop on time, mind the signals and earn XP."},
    {"UPGRADE YOUR BUS", "Four steps of speed, brakes and drive force for every vehicle."},
};

// Called every frame, so it calls SetActive only when the state really changes; an empty reference
// is skipped.
void Show(const Ref<GameObject>& g, bool on) {
    if (g && g->activeSelf() != on) g->SetActive(on);
}

}  // namespace

// An index outside the table, such as -1 or kHouseCards, gives an empty string and does not read
// past the array.
const char* AdOverlay::Headline(int card) {
    return card >= 0 && card < LocalAdProvider::kHouseCards ? kCards[card].headline : "";
}

const char* AdOverlay::Tagline(int card) {
    return card >= 0 && card < LocalAdProvider::kHouseCards ? kCards[card].tagline : "";
}

AdOverlay* AdOverlay::Create() {
    // A second call returns the overlay already there, so two never lie on top of each other.
    if (auto* existing = FindObjectOfType<AdOverlay>(true)) return existing;
    GameObject* root = GameObject::Create("AdOverlay");
    root->setLayer(Layers::NameToLayer("UI"));
    auto* canvas = root->AddComponent<Canvas>();
    // The positions and sizes below are in units of this 1280 by 720 layout, not window pixels.
    canvas->referenceResolution = {1280, 720};
    // Laid out like the menus it covers, so the banner keeps to the strip above their titles in any window.
    canvas->expand = true;
    canvas->sortingOrder = kSortingOrder;
    DontDestroyOnLoad(root);
    Transform* r = &root->transform();
    auto* overlay = root->AddComponent<AdOverlay>();

    // The banner only shows; a press on it goes to the screen underneath.
    GameObject* banner = SceneKit::Widget("AdBanner", r, SceneKit::kTop, {0, 0}, {640, 64});
    SceneKit::AddImage(banner, {0.98f, 0.78f, 0.18f, 1.0f}, "ad_banner")->raycastTarget = false;
    SceneKit::Label("AdBannerText", &banner->transform(), SceneKit::kRight, {-18, 0}, {470, 56},
                    "CITY BUS: six buses, ten levels. Drive them all!", 20)
        ->color = {0.12f, 0.12f, 0.16f, 1.0f};
    overlay->banner_ = banner;

    // The whole screen behind a card or clip is dimmed and swallows presses.
    GameObject* screen = SceneKit::Fill("AdScreen", r);
    SceneKit::AddImage(screen, {0.02f, 0.03f, 0.05f, 0.82f});
    overlay->screen_ = screen;
    // The card, the clip and the close button hang under the dimmed screen; the banner hangs under
    // the root, so it can show without them.
    Transform* s = &screen->transform();

    GameObject* card = SceneKit::Widget("AdCard", s, SceneKit::kCentre, {0, 0}, {900, 540});
    SceneKit::AddImage(card, Color::white(), "ad_card");
    overlay->card_ = card;
    // Both texts start empty and are set by LateUpdate. They sit in the lower 40 percent of the
    // card, 216 of its 540 units, which AdArt leaves free of the picture.
    overlay->headline_ =
        SceneKit::Label("AdHeadline", &card->transform(), SceneKit::kBottom, {0, 118}, {840, 60}, "", 44);
    overlay->tagline_ =
        SceneKit::Label("AdTagline", &card->transform(), SceneKit::kBottom, {0, 44}, {840, 70}, "", 24);
    overlay->tagline_->color = {0.86f, 0.9f, 0.96f, 1.0f};

    GameObject* clip = SceneKit::Widget("AdClip", s, SceneKit::kCentre, {0, 0}, {1000, 562});
    SceneKit::AddImage(clip, Color::white(), "ad_clip");
    overlay->clip_ = clip;
    overlay->countdown_ =
        SceneKit::Label("AdCountdown", &clip->transform(), SceneKit::kUpperLeft, {20, -14}, {420, 40}, "", 26);
    overlay->countdown_->alignment = TextAnchor::MiddleLeft;

    // The button's handler outlives this function, so it captures a Ref by value and tests it
    // before use.
    Ref<AdOverlay> self(overlay);
    overlay->close_ = SceneKit::MakeButton("AdClose", s, SceneKit::kUpperRight, {-24, -24}, {84, 84}, "X",
                                           {0.16f, 0.17f, 0.2f, 0.95f}, [self] {
                                               // The provider is looked up at the press, not
                                               // captured when the button is built. It must close
                                               // before LateUpdate runs, or the widgets would copy
                                               // the old state.
                                               if (LocalAdProvider* ads = Ads::Local()) ads->Close();
                                               // Gone at once: the next press reaches the screen below.
                                               if (self) self->LateUpdate();
                                           })
                          ->gameObject();
    // Brings the widgets in line with the provider before the first frame; without it they would
    // keep the state they were built in until the next update. It must come after the members are
    // set.
    overlay->LateUpdate();
    return overlay;
}

void AdOverlay::LateUpdate() {
    LocalAdProvider* ads = Ads::Local();
    using S = LocalAdProvider::Showing;
    // Without a local provider this is None, so Card or Video below also proves that ads is not
    // null.
    const S showing = ads ? ads->showing() : S::None;
    // The banner follows its own flag and does not depend on whether a card or clip is up.
    Show(banner_, ads && ads->bannerVisible());
    Show(screen_, showing != S::None);
    Show(card_, showing == S::Card);
    Show(clip_, showing == S::Video);
    Show(close_, ads && ads->closeable());
    if (showing == S::Card && headline_ && tagline_) {
        headline_->text = Headline(ads->cardIndex());
        tagline_->text = Tagline(ads->cardIndex());
    }
    if (showing == S::Video && countdown_) {
        const float left = ads->videoSecondsLeft();
        // Rounding up keeps the count from reading zero while time is left: 5.2 shows 6 and 0.3
        // shows 1. At zero the other text takes over.
        countdown_->text = left > 0.0f ? "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s"
                                       : "Watch to the end for your reward";
    }
}

}  // namespace game
