// The main menu scene: the main buttons, the settings panel (volumes, steering, pedals, unlocks), the exit
// confirmation and the daily-reward calendar.

#include "data/DataStorage.h"
#include "loaders/GameContent.h"
#include "menus/CameraDrift.h"
#include "platform/render/Light.h"
#include "scenes/CityBuilder.h"
#include "menus/DailyRewardPanel.h"
#include "menus/DesktopSettings.h"
#include "menus/MainMenu.h"
#include "menus/MenuSupport.h"
#include "platform/settings/KeyValueStore.h"
#include "platform/ui/UI.h"
#include "scenes/CrossPromotionBuilder.h"
#include "scenes/MenuKit.h"
#include "scenes/MenuScenes.h"

using namespace platform;

namespace game {

namespace {
using K = SceneKit;
using Dispatcher = std::function<void(const std::string&)>;

// Builds the panel with the main buttons and hands the "MoreApp" object back through moreApp,
// which must not be null. The caller needs that object for the cross-promotion button.
GameObject* MainPanel(Transform* root, const Dispatcher& d, GameObject** moreApp) {
    GameObject* p = K::Fill("MainPanel", root);
    p->setTag("MenuPanel");
    K::Label("Title", &p->transform(), K::kTop, {0, -50}, {900, 110}, "CITY BUS", 96)->alignment =
        TextAnchor::MiddleCenter;
    // The first argument names the button for the menu's shared handler, while the caption is only
    // what the player reads. Captions can change freely; a changed name needs a matching change in
    // the handling.
    MenuKit::Dispatch("Play", &p->transform(), K::kCentre, {0, 60}, {380, 110}, "PLAY", MenuKit::kGreen, d);
    MenuKit::Dispatch("Setting", &p->transform(), K::kCentre, {-200, -80}, {300, 84}, "SETTINGS", MenuKit::kBlue, d);
    MenuKit::Dispatch("DailyReward", &p->transform(), K::kCentre, {200, -80}, {300, 84}, "DAILY REWARD",
                      MenuKit::kAmber, d);
    MenuKit::Dispatch("EarnCash", &p->transform(), K::kCentre, {0, -190}, {380, 76}, "FREE CASH (video)",
                      MenuKit::kAmber, d);
    *moreApp = MenuKit::Dispatch("MoreApp", &p->transform(), K::kLowerLeft, {30, 30}, {220, 70}, "MORE GAMES",
                                 MenuKit::kGrey, d)
                   ->gameObject();
    MenuKit::Dispatch("Rate", &p->transform(), K::kLowerLeft, {270, 30}, {180, 70}, "RATE", MenuKit::kGrey, d);
    MenuKit::Dispatch("Exit", &p->transform(), K::kLowerRight, {-30, 30}, {180, 70}, "EXIT", MenuKit::kRed, d);
    // A second copy of the game only reads the settings file the first one owns, and a file that cannot be
    // written (read-only, another program's, unreadable) keeps nothing either: say so where a player looks,
    // not only in the log.
    const KeyValueStore& store = KeyValueStore::Current();
    // Use by another run is tested first, so its message wins when both cases hold. A store that
    // is not persistent but has no file name either gives null, and no notice is built.
    const char* notKept = store.InUseByAnotherRun()
                              ? "The game is already open in another window:\nprogress made here is not saved."
                          : !store.IsPersistent() && !store.File().empty()
                              ? "The settings file cannot be written:\nprogress made here is not saved."
                              : nullptr;
    if (notKept) {
        GameObject* notice = K::Widget("InUseNotice", &p->transform(), K::kBottom, {120, 30}, {580, 70});
        // Neither the backing picture nor the notice as a whole is meant to be pressed, so the
        // picture does not block clicks.
        K::AddImage(notice, {0.45f, 0.08f, 0.08f, 0.92f}, "panel")->raycastTarget = false;
        K::Label("InUseText", &notice->transform(), K::kCentre, {0, 0}, {560, 64}, notKept, 22)->alignment =
            TextAnchor::MiddleCenter;
    }
    return p;
}

// Carries the widgets from Settings to BuildMainMenu, which wraps them in references for the menu
// component. The pointers are plain and own nothing; the objects belong to the scene.
struct SettingsWidgets {
    GameObject* panel = nullptr;
    Slider* music = nullptr;
    Slider* sound = nullptr;
    Image* musicIcon = nullptr;
    Image* soundIcon = nullptr;
    // In scheme order: 0 buttons, 1 tilt, 2 wheel. Choices that start hidden are in the list too,
    // so an index always means the same scheme.
    std::vector<Image*> steering;
    // The markers under the pedal choices: 0 automatic, 1 gear lever.
    std::vector<GameObject*> arrows;
    GameObject* unlockTilt = nullptr;
    GameObject* unlockSteering = nullptr;
};

// The desktop settings on the right half of the settings panel, and the key list over it.
void DesktopPart(GameObject* panel, Transform* root, const Ref<MainMenu>& menu) {
    Transform* p = &panel->transform();
    auto* desk = panel->AddComponent<DesktopSettings>();
    // The button handlers below hold this reference and test it before use, rather than keeping
    // the plain pointer.
    Ref<DesktopSettings> ds(desk);
    // These buttons click as every other menu button does.
    const auto click = [menu] {
        if (menu) MenuSupport::PlayClick(menu->audio_source, menu->button_clip);
    };
    K::Label("DesktopLabel", p, K::kTop, {300, -90}, {520, 40}, "DISPLAY", 28);
    // The first string names the row's widgets and is also the key given to Step and stored in
    // values; the second is only the caption.
    const std::pair<const char*, const char*> rows[] = {{"WindowMode", "SCREEN"}, {"Resolution", "RESOLUTION"},
                                                        {"VSync", "VSYNC"},       {"FrameCap", "FRAME CAP"},
                                                        {"Quality", "GRAPHICS"},  {"FpsCounter", "FPS COUNTER"}};
    // Six rows 64 apart run from -140 down to -460, which leaves y at -524 for the keys button
    // after the loop. Another row pushes that button down by itself, but the panel's height is
    // fixed.
    float y = -140;
    for (const auto& [name, label] : rows) {
        K::Label(std::string(name) + "Label", p, K::kTop, {170, y}, {250, 50}, label, 26);
        // The handler needs its own copy of the name: it outlives this loop, and a lambda cannot
        // capture a structured binding by name before C++20.
        const std::string n = name;
        Button* b = K::MakeButton(n, p, K::kTop, {430, y}, {280, 54}, "", MenuKit::kGrey, [ds, n, click] {
            click();
            if (ds) ds->Step(n);
        });
        Text* value = K::AddText(K::Fill("Value", &b->transform()), "", 24);
        value->alignment = TextAnchor::MiddleCenter;
        // Each value text is stored with its row's name, so the settings component can match a
        // text to its setting without relying on the order of rows.
        desk->values.emplace_back(n, Ref<Text>(value));
        y -= 64;
    }
    K::MakeButton("Keys", p, K::kTop, {430, y}, {280, 54}, "KEYBOARD KEYS", MenuKit::kBlue, [ds, click] {
        click();
        if (ds) ds->OpenKeys();
    });

    // The panel covers the settings panel under it whole (its title peeked out above), and its own title sits
    // below the advert banner's strip at the top edge, so it stays in view.
    GameObject* keys = MenuKit::Panel("KeysPanel", root, {1200, 680}, false);
    keys->GetComponent<RectTransform>()->anchoredPosition = {0, -10};
    K::Label("KeysTitle", &keys->transform(), K::kTop, {0, -40}, {600, 50}, "KEYBOARD KEYS", 36)->alignment =
        TextAnchor::MiddleCenter;
    // Two columns of eleven rows, each row 42 below the last. Row 13 goes to the right column as
    // its third row: 13 % 11 = 2, so ky is -98 - 84 = -182. With a row height of 38 this leaves a
    // gap of 4.
    for (int i = 0; i < 22; ++i) {
        const float x = i < 11 ? -295.0f : 295.0f, ky = -98.0f - static_cast<float>(i % 11) * 42.0f;
        // The i captured here is also the row's position in keyRows, since one text is appended on
        // each pass. WaitForKey and the shown bindings agree only while the two stay in step.
        Button* row = K::MakeButton("Key" + std::to_string(i), &keys->transform(), K::kTop, {x, ky}, {580, 38}, "",
                                    MenuKit::kGrey, [ds, i, click] {
                                        click();
                                        if (ds) ds->WaitForKey(i);
                                    });
        // The key and its control start a little in from the row's left edge.
        Text* t = K::AddText(K::Widget("Binding", &row->transform(), K::kCentre, {6, 0}, {556, 38}), "", 20);
        t->alignment = TextAnchor::MiddleLeft;
        desk->keyRows.emplace_back(t);
    }
    // Starts empty; the settings component gets the reference so that it can write there.
    desk->keysMessage =
        Ref<Text>(K::Label("KeysMessage", &keys->transform(), K::kBottom, {-150, 30}, {800, 50}, "", 26));
    K::MakeButton("KeysDone", &keys->transform(), K::kBottom, {440, 24}, {220, 64}, "DONE", MenuKit::kGreen,
                  [ds, click] {
                      click();
                      if (ds) ds->CloseKeys();
                  });
    desk->keysPanel = Ref<GameObject>(keys);
}

// Builds the whole settings panel and returns the widgets the menu component works with. Choices
// go through the shared handler d by name, while the sliders and the unlock offers call the menu
// directly.
SettingsWidgets Settings(Transform* root, const Dispatcher& d, const Ref<MainMenu>& menu) {
    SettingsWidgets w;
    w.panel = MenuKit::Panel("SettingsPanel", root, {1180, 660}, false);
    Transform* p = &w.panel->transform();
    K::Label("SettingsTitle", p, K::kTop, {0, -20}, {600, 60}, "SETTINGS", 44)->alignment = TextAnchor::MiddleCenter;
    // Volumes: each button opens its pop-up with the slider.
    auto volume = [&](const std::string& name, float x, Slider*& slider, Image*& icon) {
        // The name settles the caption and the icon as well: "Music" gets its own pair and any
        // other name gets the sound one, so a third volume would need these tests extended.
        Button* b = MenuKit::Dispatch(name, p, K::kTop, {x, -110}, {220, 70}, name == "Music" ? "MUSIC" : "SOUND",
                                      MenuKit::kGrey, d);
        GameObject* ic = K::Widget(name + "Icon", &b->transform(), K::kLeft, {8, 0}, {44, 44});
        // Slider and icon are references to fields of w, so each call fills in its own pair there.
        icon = K::AddImage(ic, MenuKit::kGold, name == "Music" ? "music_on" : "sound_on");
        icon->raycastTarget = false;
        // As wide as its button, so the two pop-ups open side by side without covering each other.
        GameObject* popup = K::Widget(name + "PopUp", p, K::kTop, {x, -185}, {240, 64});
        K::AddImage(popup, {0.08f, 0.1f, 0.15f, 1.0f}, "popup");
        slider = MenuKit::MakeSlider(name + "Slider", &popup->transform(), K::kCentre, {0, 0}, {200, 36});
        // The pop-up is a child of the panel rather than of its button, and starts closed.
        popup->SetActive(false);
    };
    // The two centres are 260 apart and each pop-up is 240 wide, which leaves a gap of 20 when
    // both are open.
    volume("Music", -380, w.music, w.musicIcon);
    volume("Sound", -120, w.sound, w.soundIcon);
    // Subscribed only after volume has filled in the slider pointers. The new value is dropped,
    // because MusicVolume takes no argument.
    w.music->onValueChanged.Subscribe([menu](float) {
        if (menu) menu->MusicVolume();
    });
    w.sound->onValueChanged.Subscribe([menu](float) {
        if (menu) menu->SoundVolume();
    });

    K::Label("SteeringLabel", p, K::kTop, {-250, -250}, {560, 40}, "STEERING", 28);
    const char* schemes[] = {"BUTTONS", "TILT", "WHEEL"};
    // The buttons are named "0", "1" and "2", and those names are what the handler tells the
    // schemes apart by. Their x places are -460, -250 and -40.
    for (int k = 0; k < 3; ++k) {
        Button* b = MenuKit::Dispatch(std::to_string(k), p, K::kTop, {-460.0f + static_cast<float>(k) * 210.0f, -310},
                                      {190, 64}, schemes[k], MenuKit::kGrey, d);
        auto* image = b->gameObject()->GetComponent<Image>();
        // All three start as not chosen; nothing here marks the current scheme.
        image->sprite = "choice_off";
        // Tilt and wheel start hidden, with their unlock offers showing in the same two places.
        // Whoever shows a choice must hide its offer, or the two overlap.
        if (k > 0) b->gameObject()->SetActive(false);
        w.steering.push_back(image);
    }
    // The unlock offers sit where the locked choices would be.
    w.unlockTilt = K::MakeButton("UnlockTilt", p, K::kTop, {-250, -310}, {190, 64}, "TILT (video)", MenuKit::kAmber,
                                 [menu] {
                                     // Calls the menu directly, so this button's name plays no
                                     // part in the shared handling.
                                     if (menu) menu->WatchTiltRV();
                                 })
                       ->gameObject();
    // Placed at x -40, which is where the wheel choice stands: -460 + 2 * 210. If the spacing of
    // the choices changes, this number and the one for tilt must follow.
    w.unlockSteering = K::MakeButton("UnlockSteering", p, K::kTop, {-40, -310}, {190, 64}, "WHEEL (video)",
                                     MenuKit::kAmber, [menu] {
                                         if (menu) menu->WatchSteeringRV();
                                     })
                           ->gameObject();
    K::Label("PedalsLabel", p, K::kTop, {-250, -390}, {560, 40}, "PEDALS", 28);
    const char* pedals[] = {"AUTOMATIC", "GEAR LEVER"};
    for (int k = 0; k < 2; ++k) {
        const float x = -400.0f + static_cast<float>(k) * 300.0f;
        // The pedal names carry on from the steering ones as "3" and "4", since both groups share
        // one handler. A fourth steering scheme would collide with "3" unless these move up.
        MenuKit::Dispatch(std::to_string(3 + k), p, K::kTop, {x, -450}, {260, 64}, pedals[k], MenuKit::kGrey, d);
        GameObject* arrow = K::Widget(k == 0 ? "AutomaticMarker" : "LeverMarker", p, K::kTop, {x, -500}, {200, 10});
        K::AddImage(arrow, MenuKit::kGold)->raycastTarget = false;
        // The automatic pedals start out marked, so exactly one marker shows at first.
        arrow->SetActive(k == 0);
        w.arrows.push_back(arrow);
    }
    // "Cancel" is also the name of the closing buttons on the exit and daily-reward panels, so the
    // handler cannot tell from the name alone which panel was left.
    MenuKit::Dispatch("Cancel", p, K::kBottom, {0, 24}, {260, 70}, "DONE", MenuKit::kGreen, d);
    // Called once the settings panel is in place, so that the keys panel becomes a later child of
    // the root than the panel it has to cover.
    DesktopPart(w.panel, root, menu);
    return w;
}

// Asks before leaving: "Quit" confirms, and "Cancel" is the same name the other panels use for
// closing.
GameObject* ExitPanel(Transform* root, const Dispatcher& d) {
    GameObject* p = MenuKit::Panel("ExitPanel", root, {640, 320}, false);
    K::Label("ExitText", &p->transform(), K::kTop, {0, -50}, {560, 100}, "Leave the game?", 44)->alignment =
        TextAnchor::MiddleCenter;
    MenuKit::Dispatch("Quit", &p->transform(), K::kBottom, {-150, 40}, {240, 80}, "QUIT", MenuKit::kRed, d);
    MenuKit::Dispatch("Cancel", &p->transform(), K::kBottom, {150, 40}, {240, 80}, "STAY", MenuKit::kGreen, d);
    return p;
}

// Builds the seven-day calendar. The panel component claims the reward itself; only closing goes
// through the menu's handler. Its sound source and clip are not set here but by BuildMainMenu,
// once the menu has them.
GameObject* DailyPanel(Transform* root, const Dispatcher& d, const MenuConfig& config) {
    GameObject* p = MenuKit::Panel("DailyRewardPanel", root, {1140, 460}, false);
    auto* panel = p->AddComponent<DailyRewardPanel>();
    // The config must supply seven amounts, one for each tile built below.
    for (int i = 0; i < 7; ++i) panel->calendar.amounts[static_cast<std::size_t>(i)] = config.dailyRewards[static_cast<std::size_t>(i)];
    K::Label("DailyTitle", &p->transform(), K::kTop, {0, -24}, {800, 60}, "DAILY REWARD", 44)->alignment =
        TextAnchor::MiddleCenter;
    // Tiles are centred around day 4: i = 3 gives x -474 + 474 = 0, and the ends lie at -474 and
    // 474. A step of 158 with tiles 140 wide leaves gaps of 18.
    for (int i = 0; i < 7; ++i) {
        GameObject* tile = K::Widget("Day" + std::to_string(i + 1), &p->transform(), K::kTop,
                                     {-474.0f + static_cast<float>(i) * 158.0f, -100}, {140, 150});
        // Tiles and texts are appended once per pass, so index i in both lists, as in the amounts,
        // stands for day i + 1.
        panel->dayTiles.emplace_back(K::AddImage(tile, MenuKit::kGrey, "panel"));
        Text* t = K::AddText(K::Fill("DayText", &tile->transform()), "", 24);
        t->alignment = TextAnchor::MiddleCenter;
        panel->dayTexts.emplace_back(t);
    }
    panel->statusText = Ref<Text>(K::Label("DailyStatus", &p->transform(), K::kBottom, {0, 120}, {900, 50}, "", 30));
    panel->statusText->alignment = TextAnchor::MiddleCenter;
    Ref<DailyRewardPanel> dp(panel);
    // The handler holds a reference to the panel component and tests it before claiming, as the
    // menu's own handlers do.
    panel->claimButton = Ref<Button>(K::MakeButton("Claim", &p->transform(), K::kBottom, {-150, 30}, {260, 76},
                                                   "CLAIM", MenuKit::kGreen, [dp] {
                                                       if (dp) dp->Claim();
                                                   }));
    MenuKit::Dispatch("Cancel", &p->transform(), K::kBottom, {150, 30}, {260, 76}, "CLOSE", MenuKit::kGrey, d);
    return p;
}

// The city behind the menu, without its traffic and people, seen from a camera circling over the depot.
void CityBehind(const GameContent& content) {
    // Works on a copy, because the content is shared and constant: clearing the traffic and people
    // here must not empty the city that the levels use.
    CityMap city = content.city;
    city.traffic.clear();
    city.pedestrians.clear();
    CityBuilder::Build(city);
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().setEulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->type = Light::Type::Directional;
    // The start of the first career level serves as the point to look at. With no career levels it
    // falls back to the origin, so an empty table still gives a valid view.
    const Vector3 depot = content.levels.career.empty() ? Vector3{} : content.levels.career[0].start.position;
    // The camera stands 45 above the depot and 90 along z from it. The same point is then given to
    // the drift as its centre, so the two must stay equal for the view to circle what it looks at.
    GameObject* cam = MenuKit::CameraAt(depot + Vector3{0, 45, 90}, depot);
    cam->AddComponent<CameraDrift>()->centre = depot;
}
}  // namespace

// Builds the city backdrop, then the menu component, then the panels, and last connects the
// panels' widgets to the component. The component comes before the panels because their buttons
// capture a reference to it, which would otherwise be empty.
void MenuScenes::BuildMainMenu(const GameContent& content, const MenuConfig& config) {
    CityBehind(content);
    GameObject* root = MenuKit::Canvas("Menu", false);
    // A light veil over the city keeps the buttons and the title readable.
    K::AddImage(K::Fill("Veil", &root->transform()), {0.05f, 0.07f, 0.12f, 0.35f})->raycastTarget = false;
    // The menu logic sits on an object of its own, outside the canvas, so hiding a panel does not
    // stop it.
    GameObject* events = GameObject::Create("MainMenuHandling");
    auto* menu = events->AddComponent<MainMenu>();
    Ref<MainMenu> m(menu);
    const Dispatcher d = [m](const std::string& name) {
        if (m) m->ControlsHandling(name);
    };
    // The menu gets a template of the storage object rather than a live one placed in the scene.
    GameObject* store = GameObject::CreateTemplate("DataStorage");
    store->AddComponent<DataStorage>();
    menu->data_storage = Ref<GameObject>(store);

    // Filled in by MainPanel, so that call has to come before AddButton, which takes the pointer
    // by value.
    GameObject* moreApp = nullptr;
    GameObject* main = MainPanel(&root->transform(), d, &moreApp);
    // The cross-promotion button, shown at its place while CPObj is active (the main panel is showing).
    menu->CPObj = Ref<GameObject>(
        CrossPromotionBuilder::AddButton(&root->transform(), K::kUpperLeft, {30, -30}, {180, 180}, moreApp));
    // A child of the main panel, so the balance shows and hides together with it.
    GameObject* cash = K::Widget("CashBox", &main->transform(), K::kUpperRight, {-30, -30}, {260, 70});
    K::AddImage(cash, {0.08f, 0.1f, 0.15f, 0.9f}, "panel");
    // "$0" is only the starting text; the menu component holds a reference to it for the real
    // amount.
    Text* cashText = K::AddText(K::Fill("Cash", &cash->transform()), "$0", 36, MenuKit::kGold);
    cashText->alignment = TextAnchor::MiddleCenter;
    menu->cash_text = Ref<Text>(cashText);

    const SettingsWidgets s = Settings(&root->transform(), d, m);
    GameObject* exit = ExitPanel(&root->transform(), d);
    GameObject* daily = DailyPanel(&root->transform(), d, config);
    // The menu knows the panels by position: 0 settings, 1 exit, 2 main, 3 daily reward. This is
    // not the order they are built in, so keep it as it stands when moving the calls above.
    menu->dialogues = {Ref<GameObject>(s.panel), Ref<GameObject>(exit), Ref<GameObject>(main), Ref<GameObject>(daily)};
    // Copied in order, so the indices of both lists keep the meaning they have in SettingsWidgets.
    for (Image* i : s.steering) menu->setting_btns.emplace_back(i);
    for (GameObject* a : s.arrows) menu->driving_selection_arrow.emplace_back(a);
    menu->music_slider = Ref<Slider>(s.music);
    menu->sound_slider = Ref<Slider>(s.sound);
    // Music first, then sound.
    menu->music_sound = {Ref<Image>(s.musicIcon), Ref<Image>(s.soundIcon)};
    menu->unlockTiltButton = Ref<GameObject>(s.unlockTilt);
    menu->unlockSteeringButton = Ref<GameObject>(s.unlockSteering);
    menu->audio_source = MenuKit::ClickChannels(&events->transform());
    menu->button_clip = MenuKit::ClickClip();
    menu->cash_clip = MenuKit::CashClip();
    // Must follow the assignments of audio_source and cash_clip just above; done earlier, it would
    // copy references that are still empty. The daily panel then plays through the menu's own
    // channels.
    if (auto* panel = daily->GetComponent<DailyRewardPanel>()) {
        panel->audio_source = menu->audio_source;
        panel->cash_clip = menu->cash_clip;
    }
}

}  // namespace game
