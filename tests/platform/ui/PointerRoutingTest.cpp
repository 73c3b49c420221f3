/*
 * Checks how screen points become clicks, selection, slider values and trigger callbacks. Tests
 * lay out widgets under the fixture's root, feed pointer events through the shared event system,
 * and read the results from the fixture's click log or from local recorders. A hit is first found
 * among graphics, then handed up to a parent that can take it. A press ties its pointer id to the
 * pressed control until the lift, so down, move and up calls must use the same id and come in that
 * order.
 */
#include "UiScene.h"

namespace uitest {
namespace {

using PointerRoutingTest = UiScene;

TEST_F(PointerRoutingTest, TopmostTargetTakesThePress) {
    Button* under = MakeButton("Under", root(), {100, 100}, {200, 100});
    Button* over = MakeButton("Over", root(), {150, 120}, {200, 100});  // later sibling: drawn over Under
    Text* label = GameObject::Create("Label", &over->transform())->AddComponent<Text>();
    auto* lrt = label->gameObject()->AddComponent<RectTransform>();
    // Anchors at the parent's corners with zero extra size stretch the label over the whole
    // button, so it covers the point tested below.
    lrt->anchorMin = {0, 0};
    lrt->anchorMax = {1, 1};
    lrt->sizeDelta = {0, 0};
    // Under spans x 100 to 300 and y 100 to 200, Over x 150 to 350 and y 120 to 220; (180,150)
    // lies in both, (110,110) in Under alone.
    const Vector2 both{180, 150}, underOnly{110, 110};

    EXPECT_EQ(events->RaycastAt(both, screen), label->gameObject());  // the label covers its button...
    EXPECT_EQ(events->WidgetAt(both, screen), over->gameObject());    // ...and hands the press up to it
    events->Tap(both, screen);
    events->Tap(underOnly, screen);
    EXPECT_EQ(clicked, "Over;Under;");

    // A canvas sorted higher wins even though it was made later... and earlier ones lose to it.
    Canvas* popup = MakeCanvas("Popup", 5);
    Button* ok = MakeButton("Ok", &popup->transform(), {100, 100}, {50, 50});
    EXPECT_EQ(events->WidgetAt(underOnly, screen), ok->gameObject());
    popup->setEnabled(false);
    EXPECT_EQ(events->WidgetAt(underOnly, screen), under->gameObject());

    // An inactive widget is not there at all; a disabled graphic takes no hit.
    over->gameObject()->SetActive(false);
    EXPECT_EQ(events->WidgetAt(both, screen), under->gameObject());
    // The button itself stays enabled: it is the graphic that catches the ray, so without it
    // nothing is hit.
    under->GetComponent<Image>()->setEnabled(false);
    EXPECT_EQ(events->RaycastAt(both, screen), nullptr);
}

TEST_F(PointerRoutingTest, PlainPictureAndGreyedButtonBlockWhatIsUnder) {
    MakeButton("Hud", root(), {0, 0}, {400, 400});
    GameObject* panel = Widget("Panel", root(), {0, 0}, {200, 200});
    panel->AddComponent<Image>();
    Button* greyed = MakeButton("Greyed", root(), {300, 300}, {50, 50});
    greyed->interactable = false;

    // The panel has no handler, and Hud is its sibling, not its parent, so the press stops at the
    // panel and is not passed to what lies beneath.
    events->Tap({50, 50}, screen);    // on the panel's background
    events->Tap({310, 310}, screen);  // on the greyed-out button
    EXPECT_EQ(clicked, "");
    EXPECT_EQ(events->WidgetAt({50, 50}, screen), nullptr);

    panel->GetComponent<Image>()->raycastTarget = false;  // a picture that lets touches through
    events->Tap({50, 50}, screen);
    EXPECT_EQ(clicked, "Hud;");
}

TEST_F(PointerRoutingTest, ButtonPressRules) {
    // One row per condition: each failing row turns off a single flag, so a failure names the rule
    // that broke. The last field is the expected outcome.
    struct Case {
        const char* what;
        bool interactable, active, enabled, clicks;
    };
    const Case cases[] = {
        {"ready", true, true, true, true},
        {"not interactable", false, true, true, false},
        {"object inactive", true, false, true, false},
        {"component disabled", true, true, false, false},
    };
    for (const auto& c : cases) {
        clicked.clear();
        // Clears what the previous row selected; otherwise the rows expecting null would see a
        // leftover selection.
        events->SetSelectedGameObject(nullptr);
        Button* b = MakeButton("B", root(), {0, 0}, {10, 10});
        b->interactable = c.interactable;
        b->gameObject()->SetActive(c.active);
        b->setEnabled(c.enabled);
        // A refused press must return false, log nothing and leave the selection alone.
        EXPECT_EQ(b->Press(), c.clicks) << c.what;
        EXPECT_EQ(clicked, c.clicks ? "B;" : "") << c.what;
        EXPECT_EQ(events->currentSelectedGameObject(), c.clicks ? b->gameObject() : nullptr) << c.what;
        // Removes this row's button at once, so the next row starts without it.
        DestroyImmediate(b->gameObject());
    }
}

TEST_F(PointerRoutingTest, ClickNeedsTheLiftOverTheSameButtonAndSelectionFollowsPresses) {
    Button* a = MakeButton("A", root(), {0, 0}, {100, 100});
    Button* b = MakeButton("B", root(), {200, 0}, {100, 100});

    events->PointerDown(1, {50, 50}, screen);
    EXPECT_TRUE(a->isPressed());
    EXPECT_EQ(events->currentSelectedGameObject(), a->gameObject());  // selected on the press already
    EXPECT_EQ(clicked, "");
    events->PointerMove(1, {250, 50}, screen);
    events->PointerUp(1, {250, 50}, screen);  // slid off onto B: neither clicks
    EXPECT_EQ(clicked, "");
    EXPECT_FALSE(a->isPressed());

    events->Tap({250, 50}, screen);
    EXPECT_EQ(clicked, "B;");
    EXPECT_EQ(events->currentSelectedGameObject(), b->gameObject());

    events->Tap({800, 600}, screen);  // on nothing
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
}

TEST_F(PointerRoutingTest, SliderClampsAndReportsOnlyChanges) {
    Slider* s = Widget("Volume", root(), {100, 100}, {200, 20})->AddComponent<Slider>();
    // The handler captures this local by reference, so it must outlive every later change of the
    // slider.
    std::vector<float> changes;
    s->onValueChanged.Subscribe([&](float v) { changes.push_back(v); });

    s->setValue(1.5f);
    s->setValue(1.0f);  // unchanged after clamping
    s->setValue(-3.0f);
    // Moves the value silently, which makes the next setValue(0.4f) no change: the log holds just
    // the clamped 1 and 0.
    s->SetValueWithoutNotify(0.4f);
    s->setValue(0.4f);
    EXPECT_FLOAT_EQ(s->value(), 0.4f);
    EXPECT_EQ(changes, (std::vector<float>{1.0f, 0.0f}));

    // A finger presses at a quarter of the track and drags on past its end.
    changes.clear();
    events->PointerDown(0, {150, 110}, screen);
    // The track starts at x 100 and is 200 wide, so x 250 gives (250 - 100) / 200 = 0.75. At y 300
    // the finger is off the slider but still drags it.
    events->PointerMove(0, {250, 300}, screen);
    // x 900 would give 4, clamped to 1; the lift at the same spot changes nothing and adds no
    // report.
    events->PointerMove(0, {900, 300}, screen);
    events->PointerUp(0, {900, 300}, screen);
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 0.75f, 1.0f}));

    s->minValue = 0.0f;
    s->maxValue = 10.0f;
    // Normalized values map onto the range: 0 + 0.3 * 10 = 3.
    s->setNormalizedValue(0.3f);
    EXPECT_FLOAT_EQ(s->value(), 3.0f);
    s->interactable = false;
    // The left end of the track would set 0 if the slider still took input.
    events->Tap({100, 110}, screen);
    EXPECT_FLOAT_EQ(s->value(), 3.0f);
}

TEST_F(PointerRoutingTest, EventTriggerGetsDownDragUpOfThePointerThatPressedIt) {
    GameObject* wheel = Widget("Wheel", root(), {100, 100}, {200, 200});
    wheel->AddComponent<Image>();
    auto* trigger = wheel->AddComponent<EventTrigger>();
    std::vector<std::string> log;
    auto record = [&](const char* kind) {
        // kind is a parameter of record and is gone once record returns, so it is captured by
        // copy; log belongs to the test and can be taken by reference.
        return [&, kind](const PointerEventData& d) {
            log.push_back(std::string(kind) + " " + std::to_string(d.pointerId) + " (" +
                          std::to_string(int(d.position.x)) + "," + std::to_string(int(d.position.y)) +
                          ") d(" + std::to_string(int(d.delta.x)) + "," + std::to_string(int(d.delta.y)) +
                          ") from " + std::to_string(int(d.pressPosition.x)));
        };
    };
    trigger->Add(EventTriggerType::PointerDown, record("down"));
    trigger->Add(EventTriggerType::Drag, record("drag"));
    trigger->Add(EventTriggerType::PointerUp, record("up"));

    events->PointerDown(2, {150, 150}, screen);
    events->PointerDown(7, {900, 600}, screen);  // another finger elsewhere
    events->PointerMove(7, {950, 600}, screen);
    // Deltas are kept per pointer: finger 2 moves (20,10) from its own last position, whatever
    // finger 7 did in between, while the press position stays at x 150.
    events->PointerMove(2, {170, 160}, screen);
    events->PointerMove(2, {700, 160}, screen);  // off the wheel: still its drag
    events->PointerUp(7, {950, 600}, screen);
    // The lift carries its own last step, 700 to 710, so its delta is (10,0).
    events->PointerUp(2, {710, 160}, screen);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "down 2 (150,150) d(0,0) from 150", "drag 2 (170,160) d(20,10) from 150",
                       "drag 2 (700,160) d(530,0) from 150", "up 2 (710,160) d(10,0) from 150"}));

    log.clear();
    trigger->setEnabled(false);
    events->Tap({150, 150}, screen);
    EXPECT_TRUE(log.empty());
}

// A listener attached to the pressed control while the finger is down hears its lift.
TEST_F(PointerRoutingTest, TriggerAddedDuringAPressHearsTheLift) {
    Button* pedal = MakeButton("Pedal", root(), {0, 0}, {100, 100});
    events->PointerDown(0, {50, 50}, screen);
    bool lifted = false;
    GameObject* selected = events->currentSelectedGameObject();
    ASSERT_EQ(selected, pedal->gameObject());
    // The press has already been delivered, so the lift must look up listeners when it happens,
    // not reuse a set gathered at press time. The button's own click must still fire.
    selected->AddComponent<EventTrigger>()->Add(EventTriggerType::PointerUp,
                                                [&](const PointerEventData&) { lifted = true; });
    events->PointerUp(0, {50, 50}, screen);
    EXPECT_TRUE(lifted);
    EXPECT_EQ(clicked, "Pedal;");
}

TEST_F(PointerRoutingTest, CopiedButtonKeepsItsOwnHandlers) {
    GameObject* tmpl = GameObject::CreateTemplate("Slot");
    tmpl->AddComponent<RectTransform>();
    int originalClicks = 0;
    Button* original = tmpl->AddComponent<Button>();
    original->onClick.Subscribe([&] { ++originalClicks; });
    GameObject* copy = Instantiate(tmpl, root());
    // Empties the copy's handler list; the original's must survive, as the Invoke below shows by
    // counting to 1.
    copy->GetComponent<Button>()->onClick.Clear();
    // Press succeeds even with no handlers left: its result tells that the button accepted the
    // press, not that someone listened.
    EXPECT_TRUE(copy->GetComponent<Button>()->Press());
    EXPECT_EQ(originalClicks, 0);
    original->onClick.Invoke();
    EXPECT_EQ(originalClicks, 1);
}

}  // namespace
}  // namespace uitest
