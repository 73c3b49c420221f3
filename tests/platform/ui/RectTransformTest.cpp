/*
 * Checks how RectTransform turns anchors, pivot, offset and size into a screen rectangle, how a
 * child's rectangle follows its parent's, and how the canvas scales with the screen. Widgets hang
 * below the fixture's canvas and are read back as rectangles, so no frame has to run between a
 * change and its check.
 */
#include "UiScene.h"

namespace uitest {
namespace {

using RectTransformTest = UiScene;

struct LayoutCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;  // on 1280 x 720, lower-left corner, y up
};

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectangle) {
    // sizeDelta is added to the span between the anchors. Stretched along the top, 1280 - 20 gives
    // a width of 1260, and the centred pivot puts the left edge at 640 - 630 = 10.
    const LayoutCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
        {"lower-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {"upper-right corner, pivot there",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {100, 50},
         {1170, 660, 100, 50}},
        {"stretched along the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-20, 40}, {10, 680, 1260, 40}},
        {"full screen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1280, 720}},
    };
    for (const auto& c : cases) {
        auto* rt = GameObject::Create("W", root())->AddComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.anchoredPosition;
        rt->sizeDelta = c.sizeDelta;
        EXPECT_EQ(rt->GetScreenRect(screen), c.expected) << c.what;
    }
}

TEST_F(RectTransformTest, ChildrenNestInParentsAndScaleWithScreenAndTransform) {
    // Only the size is set below, so the panel's place rests on the default anchors and pivot
    // being central.
    auto* panel = GameObject::Create("Panel", root())->AddComponent<RectTransform>();
    panel->sizeDelta = {400, 200};  // centred: (440, 260) .. (840, 460)
    auto* badge = GameObject::Create("Badge", &panel->transform())->AddComponent<RectTransform>();
    badge->anchorMin = badge->anchorMax = badge->pivot = {1, 1};
    badge->sizeDelta = {50, 50};
    EXPECT_EQ(badge->GetScreenRect(screen), (Rect{790, 410, 50, 50}));

    // Twice the reference resolution doubles everything.
    EXPECT_EQ(badge->GetScreenRect({2560, 1440}), (Rect{1580, 820, 100, 100}));

    // A panel scaled to half around its centre pulls its children in with it.
    panel->transform().setLocalScale({0.5f, 0.5f, 1});
    EXPECT_EQ(panel->GetScreenRect(screen), (Rect{540, 310, 200, 100}));
    // The halved panel has its upper-right corner at (740, 410), and the badge shrinks to 25,
    // hence 715 and 385.
    EXPECT_EQ(badge->GetScreenRect(screen), (Rect{715, 385, 25, 25}));

    // Window coordinates for drawing flip y.
    EXPECT_EQ(badge->GetGuiRect(screen), (Rect{715, 720 - 410, 25, 25}));
    EXPECT_TRUE(badge->Contains({715, 385}, screen));
    // The right edge is exclusive: 715 + 25 = 740 is already outside, while the lower-left corner
    // counts as inside.
    EXPECT_FALSE(badge->Contains({740, 385}, screen));
}

TEST_F(RectTransformTest, ScaleFollowsWidthHeightMatch) {
    canvas->matchWidthOrHeight = 0.0f;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor({2560, 720}), 2.0f);
    canvas->matchWidthOrHeight = 1.0f;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor({2560, 720}), 1.0f);
    canvas->matchWidthOrHeight = 0.5f;
    // The width asks for 2 and the height for 1; halfway is their geometric mean, about 1.414, not
    // 1.5.
    EXPECT_NEAR(canvas->ScaleFactor({2560, 720}), std::sqrt(2.0f), 1e-5f);
}

}  // namespace
}  // namespace uitest
