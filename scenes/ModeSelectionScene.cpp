// The mode selection scene: career or free mode, the free-mode lock and its video offer.

#include "menus/ModeSelection.h"
#include "platform/ui/UI.h"
#include "scenes/CrossPromotionBuilder.h"
#include "scenes/MenuKit.h"
#include "scenes/MenuScenes.h"

using namespace platform;

namespace game {

void MenuScenes::BuildModeSelection() {
    using K = SceneKit;
    GameObject* root = MenuKit::Canvas("Menu");
    GameObject* events = GameObject::Create("ModeSelectionHandling");
    auto* screen = events->AddComponent<ModeSelection>();
    // The button callbacks hold this Ref and test it before use, so a press that comes after the
    // screen is destroyed does nothing.
    Ref<ModeSelection> m(screen);
    // Career, Free, Ok and Back share this one dispatcher. The widget name is the argument
    // ControlsHandling receives, so renaming a button here also changes what the screen is told.
    const std::function<void(const std::string&)> d = [m](const std::string& name) {
        if (m) m->ControlsHandling(name);
    };
    Transform* r = &root->transform();
    K::Label("Title", r, K::kTop, {0, -74}, {900, 90}, "CHOOSE A MODE", 64)->alignment = TextAnchor::MiddleCenter;
    // The button's own label is empty because the card carries a separate title and text as
    // children.
    Button* career = MenuKit::Dispatch("Career", r, K::kCentre, {-260, 0}, {440, 300}, "", MenuKit::kBlue, d);
    K::Label("CareerTitle", &career->transform(), K::kTop, {0, -40}, {400, 70}, "CAREER", 56)->alignment =
        TextAnchor::MiddleCenter;
    K::Label("CareerText", &career->transform(), K::kCentre, {0, -40}, {380, 120},
             "Ten routes through the city.\nServe every stop in time.", 26)
        ->alignment = TextAnchor::MiddleCenter;
    Button* free = MenuKit::Dispatch("Free", r, K::kCentre, {260, 0}, {440, 300}, "", MenuKit::kGreen, d);
    K::Label("FreeTitle", &free->transform(), K::kTop, {0, -40}, {400, 70}, "FREE MODE", 56)->alignment =
        TextAnchor::MiddleCenter;
    K::Label("FreeText", &free->transform(), K::kCentre, {0, -40}, {380, 120},
             "The whole city, no clock.\nOpens after career level 10.", 26)
        ->alignment = TextAnchor::MiddleCenter;
    // The lock covers the free-mode button while it is locked; pressing it explains and offers the video.
    GameObject* lock = K::Widget("Lock", &free->transform(), K::kCentre, {0, 0}, {440, 300});
    K::AddImage(lock, {0.05f, 0.05f, 0.08f, 0.6f}, "panel");
    GameObject* lockedFree = K::Fill("FreeLocked", &lock->transform());
    // Alpha 0 shows nothing. The image gives the Button added to this object below an area to take
    // presses, which keeps them from the free-mode button underneath.
    K::AddImage(lockedFree, {0, 0, 0, 0});
    // The word sits under the card's description, clear of its two lines.
    Text* lockText = K::AddText(K::Widget("LockLabel", &lockedFree->transform(), K::kBottom, {0, 24}, {400, 60}),
                                "LOCKED", 44, MenuKit::kGold);
    lockText->alignment = TextAnchor::MiddleCenter;
    // The tint, the press area and the word are all children of this object, so hiding it alone
    // clears the whole lock and uncovers the card.
    screen->lock_img = Ref<GameObject>(lock);

    // The dialogue hangs from the canvas root, not from the lock, so it does not depend on the
    // lock being shown. It starts hidden.
    GameObject* dialogue = MenuKit::Panel("FreeModeLocked", r, {720, 360}, false);
    K::Label("LockedText", &dialogue->transform(), K::kTop, {0, -40}, {640, 160},
             "Free mode opens for good when you finish career level 10.\nWatch a video to drive it once now.", 28)
        ->alignment = TextAnchor::MiddleCenter;
    // This button calls WatchModeSelection directly, so the name "WatchFree" never reaches
    // ControlsHandling.
    K::MakeButton("WatchFree", &dialogue->transform(), K::kBottom, {-160, 40}, {280, 80}, "WATCH VIDEO",
                  MenuKit::kAmber, [m] {
                      if (m) m->WatchModeSelection();
                  });
    MenuKit::Dispatch("Ok", &dialogue->transform(), K::kBottom, {160, 40}, {240, 80}, "OK", MenuKit::kGreen, d);
    screen->lock_dialogue = Ref<GameObject>(dialogue);
    Ref<GameObject> dlg(dialogue);
    // Opening the dialogue bypasses the dispatcher as well, whereas its OK button goes through
    // ControlsHandling like the main buttons.
    lockedFree->AddComponent<Button>()->onClick.Subscribe([dlg] {
        if (dlg) dlg->SetActive(true);
    });

    MenuKit::Dispatch("Back", r, K::kLowerLeft, {30, 30}, {200, 70}, "BACK", MenuKit::kGrey, d);
    // The cross-promotion button in the free corner.
    CrossPromotionBuilder::AddButton(r, K::kLowerRight, {-30, 30}, {140, 140});
    // The loading cover fills the canvas and is created after the other widgets, so that it lies
    // over them. It is left active here and handed to the screen through LoadingImage.
    GameObject* loading = K::Fill("LoadingImage", r);
    K::AddImage(loading, MenuKit::kNight);
    K::AddText(K::Fill("LoadingText", &loading->transform()), "LOADING...", 48)->alignment = TextAnchor::MiddleCenter;
    screen->LoadingImage = Ref<GameObject>(loading);
    // The sources are children of the screen's own object, so they are destroyed along with it.
    screen->audio_source = MenuKit::ClickChannels(&events->transform());
    screen->button_clip = MenuKit::ClickClip();
}

}  // namespace game
