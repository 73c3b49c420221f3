// The level selection scene: ten career tiles in two rows, the three bonus tiles of the school bus apart,
// the selected tile's frame and glow, its text block, the select button and the three notices.

#include "menus/LevelSelection.h"
#include "platform/ui/UI.h"
#include "scenes/MenuKit.h"
#include "scenes/MenuScenes.h"

using namespace platform;

namespace game {

namespace {
using K = SceneKit;

// Reads the status picture the screen chose and gives the badge the colour and word that go with it.
class TileStatusLook : public Component {
public:
    // These references are set once by the scene builder below. Update does nothing until the
    // status picture is set, while the label and the tile are each tested on their own.
    Ref<Image> status;
    Ref<Text> label;
    // The tile itself, greyed while locked.
    Ref<Image> tile;
    // The face colour of the open tile, kept apart because Update overwrites the tile's own colour
    // and the original could not be read back from a greyed tile.
    Color tileColour;
    // The look is worked out afresh from the sprite name at each update, so the screen only has to
    // change the picture. A name other than "tile_open" or "tile_next" counts as locked.
    void Update() override {
        if (!status) return;
        const std::string& s = status->sprite;
        const bool open = s == "tile_open", next = s == "tile_next";
        // Only an open tile keeps its colour. A "tile_next" tile is greyed like a locked one and
        // differs from it only in its amber badge and the word VIDEO.
        if (tile) tile->color = open ? tileColour : Color{0.30f, 0.33f, 0.40f, 1.0f};
        status->color = open ? Color{0.20f, 0.62f, 0.32f, 1.0f} : next ? MenuKit::kAmber : Color{0.3f, 0.3f, 0.34f, 1.0f};
        if (label) label->text = open ? "OPEN" : next ? "VIDEO" : "LOCKED";
    }
};

// Moves each channel a quarter of the way to white: 0.55 becomes 0.55 + 0.45 * 0.25 = 0.6625.
// Alpha is 0 whatever came in, so the frame starts invisible until the screen fades it in.
Color Lighter(Color c) {
    return {c.r + (1.0f - c.r) * 0.25f, c.g + (1.0f - c.g) * 0.25f, c.b + (1.0f - c.b) * 0.25f, 0.0f};
}

// Gives a tile's offset from the panel's centre. Bonus tiles form one column at x 500, where slot
// / 4 of 0, 1 and 2 gives y 150, 0 and -150. Career tiles stand five to a row: level 7 is 7 % 5 =
// 2, so x is -480 + 380 = -100, and y is -90 in the second row.
Vector2 SlotPlace(int slot) {
    if (LevelSelection::IsBonusSlot(slot)) return {500, 150.0f - static_cast<float>(slot / 4) * 150.0f};
    const int level = LevelSelection::CareerLevelOfSlot(slot);
    return {-480.0f + static_cast<float>(level % 5) * 190.0f, level < 5 ? 110.0f : -90.0f};
}
}  // namespace

void MenuScenes::BuildLevelSelection(const MenuConfig& config) {
    GameObject* root = MenuKit::Canvas("Menu");
    GameObject* events = GameObject::Create("LevelSelectionHandling");
    auto* screen = events->AddComponent<LevelSelection>();
    Ref<LevelSelection> ls(screen);
    // Buttons made with this handler pass only a name, so buttons that share a name, such as the
    // three "Ok" ones, look the same to the screen.
    const std::function<void(const std::string&)> d = [ls](const std::string& name) {
        if (ls) ls->ControlsHandling(name);
    };
    Transform* r = &root->transform();
    K::Label("Title", r, K::kTop, {-160, -84}, {900, 70}, "CHOOSE A LEVEL", 54)->alignment = TextAnchor::MiddleCenter;
    K::Label("BonusTitle", r, K::kTop, {500, -70}, {260, 50}, "SCHOOL BUS", 30)->alignment = TextAnchor::MiddleCenter;

    GameObject* panel = K::Widget("LevelPanel", r, K::kCentre, {0, 0}, {1280, 720});
    GameObject* texts = K::Widget("TextBase", r, K::kBottom, {-160, 130}, {900, 60});
    // Sized before the loop because the badges are stored by level number, and the slots do not
    // arrive in the order of either list.
    screen->levels.resize(10);
    screen->bonus_levels.resize(3);
    for (int slot = 0; slot < LevelSelection::kSlots; ++slot) {
        const bool bonus = LevelSelection::IsBonusSlot(slot);
        // Integer division turns a bonus slot into 0, 1 or 2: slots 3 to 5 give 0, 6 to 8 give 1,
        // 9 to 11 give 2. The result indexes bonus_levels and bonusNames, so a change to the slot
        // layout must keep it unique and below 3.
        const int number = bonus ? slot / 3 - 1 : LevelSelection::CareerLevelOfSlot(slot);
        const std::string name = bonus ? "Bonus" + std::to_string(number + 1) : "Level" + std::to_string(number + 1);
        // The slot root's image is the glow behind the selected tile.
        GameObject* rays = K::Widget("Slot " + std::to_string(slot), &panel->transform(), K::kCentre, SlotPlace(slot),
                                     {200, 150});
        // The glow is larger than the tile (200 by 150 against 180 by 130), so it must not catch
        // clicks on its rim.
        K::AddImage(rays, MenuKit::kGold, "panel")->raycastTarget = false;
        const Color face = bonus ? Color{0.55f, 0.45f, 0.12f, 1.0f} : MenuKit::kBlue;
        Button* tile = K::MakeButton(name, &rays->transform(), K::kCentre, {0, 0}, {180, 130}, "", face,
                                     [ls, slot] {
                                         // The screen is handed a number counted from one, so slot
                                         // 0 sends 1.
                                         if (ls) ls->OpenLevelImage(slot + 1);
                                     });
        // The open-level object (first child of the tile): the selected tile's frame, with the lock button.
        // The screen fades it in to full alpha over the tile, so it is a lighter face of the tile's own
        // colour: the white number stays readable on the selected tile.
        GameObject* open = K::Fill("OpenLevel", &tile->transform());
        // This image stays a raycast target, unlike the glow and the number, because the button
        // added next is clicked through it.
        K::AddImage(open, Lighter(face), "ring");
        open->AddComponent<Button>()->onClick.Subscribe([ls] {
            if (ls) ls->LevelButtonClick();
        });
        // From here on the object goes by the name "Lock"; a search for "OpenLevel" will not find
        // it.
        open->setName("Lock");
        GameObject* glow = K::Widget("OpenGlow", &open->transform(), K::kBottom, {0, -8}, {150, 8});
        K::AddImage(glow, MenuKit::kGold)->raycastTarget = false;
        Text* numberText = K::Label("Number", &tile->transform(), K::kTop, {0, -10}, {170, 60},
                                    bonus ? "B" + std::to_string(number + 1) : std::to_string(number + 1), 48);
        numberText->alignment = TextAnchor::MiddleCenter;
        // The number lies over the tile, so it lets clicks through to the buttons under it.
        numberText->raycastTarget = false;
        // The status badge (the level's status picture on its first child).
        GameObject* badge = K::Widget("Badge", &rays->transform(), K::kBottom, {0, 12}, {130, 34});
        // Made before the word so that it stays the badge's first child, where the level's status
        // picture is expected.
        GameObject* statusObj = K::Fill("Status", &badge->transform());
        // Starting as "tile_locked" makes the tile read LOCKED until the screen chooses another
        // picture.
        Image* status = K::AddImage(statusObj, MenuKit::kGrey, "tile_locked");
        status->raycastTarget = false;
        Text* word = K::AddText(K::Fill("StatusText", &badge->transform()), "", 22);
        word->alignment = TextAnchor::MiddleCenter;
        word->raycastTarget = false;
        auto* look = badge->AddComponent<TileStatusLook>();
        look->status = Ref<Image>(status);
        look->label = Ref<Text>(word);
        look->tile = Ref<Image>(tile->gameObject()->GetComponent<Image>());
        // Taken now, before the component's first update, which would already have greyed the
        // tile.
        look->tileColour = look->tile->color;
        if (bonus)
            screen->bonus_levels[static_cast<std::size_t>(number)] = Ref<GameObject>(badge);
        else
            screen->levels[static_cast<std::size_t>(number)] = Ref<GameObject>(badge);
        const std::string title = bonus ? config.bonusNames[static_cast<std::size_t>(number)]
                                        : config.levelNames[static_cast<std::size_t>(number)];
        // One text is added for each slot, in slot order and all filling the same base, so a
        // text's place among the children equals its slot number.
        K::AddText(K::Fill("Info " + std::to_string(slot), &texts->transform()),
                   (bonus ? "BONUS " + std::to_string(number + 1) : "LEVEL " + std::to_string(number + 1)) + ": " +
                       title,
                   40)
            ->alignment = TextAnchor::MiddleCenter;
    }
    screen->panel = Ref<GameObject>(panel);
    screen->textBase = Ref<GameObject>(texts);
    screen->select_btn =
        Ref<Button>(MenuKit::Dispatch("Select", r, K::kBottom, {-160, 40}, {340, 84}, "PLAY LEVEL", MenuKit::kGreen, d));
    MenuKit::Dispatch("Back", r, K::kLowerLeft, {30, 30}, {200, 70}, "BACK", MenuKit::kGrey, d);

    GameObject* offer = MenuKit::Panel("UnlockOffer", r, {720, 340}, false);
    K::Label("OfferText", &offer->transform(), K::kTop, {0, -40}, {640, 140},
             "Finish the level before it to open this one,\nor watch a video to open it now.", 30)
        ->alignment = TextAnchor::MiddleCenter;
    MenuKit::Dispatch("Watch", &offer->transform(), K::kBottom, {-160, 40}, {280, 80}, "WATCH VIDEO", MenuKit::kAmber, d);
    MenuKit::Dispatch("Ok", &offer->transform(), K::kBottom, {160, 40}, {240, 80}, "LATER", MenuKit::kGrey, d);
    GameObject* notice = MenuKit::Panel("Notice", r, {640, 300}, false);
    K::Label("NoticeText", &notice->transform(), K::kTop, {0, -60}, {560, 100}, "", 30);
    MenuKit::Dispatch("Ok", &notice->transform(), K::kBottom, {0, 40}, {240, 80}, "OK", MenuKit::kGreen, d);
    GameObject* locked = MenuKit::Panel("LockedNotice", r, {720, 320}, false);
    K::Label("LockedText", &locked->transform(), K::kTop, {0, -40}, {640, 140},
             "This level is locked.\nFinish the level before it to open it.", 30)
        ->alignment = TextAnchor::MiddleCenter;
    MenuKit::Dispatch("Ok", &locked->transform(), K::kBottom, {0, 40}, {240, 80}, "OK", MenuKit::kGreen, d);
    // The screen receives the notices by position alone: 0 is the video offer, 1 the general
    // notice, 2 the locked notice. Keep this order when adding one.
    screen->dialogues = {Ref<GameObject>(offer), Ref<GameObject>(notice), Ref<GameObject>(locked)};
    screen->audio_source = MenuKit::ClickChannels(&events->transform());
    screen->button_clip = MenuKit::ClickClip();
}

}  // namespace game
