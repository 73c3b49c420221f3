#include "MenuFixture.h"
#include "data/DataStorage.h"
#include "audio/MusicManager.h"
#include "level/GameManager.h"
#include "platform/input/Screen.h"

namespace game {
namespace {

class MenuWalkTest : public MenuTest {};

// The way a new player goes: consent, the main menu, career, the first bus, level 0; "Home" comes back.
TEST_F(MenuWalkTest, FromTheStartUpSceneToLevelZeroAndHome) {
    GameplayScene::Register(Content(), GameplaySceneOptions{false, ""});
    Open(0);
    ASSERT_TRUE(Tap("Ok"));
    Seconds(6.0f);
    ASSERT_EQ(Scene(), 1);
    ASSERT_TRUE(Tap("Play"));
    Frame();
    ASSERT_EQ(Scene(), 2);
    ASSERT_TRUE(Tap("Career"));
    Seconds(0.5f);
    ASSERT_EQ(Scene(), 3);
    ASSERT_TRUE(Tap("Play"));
    Frame();
    ASSERT_EQ(Scene(), 4);
    ASSERT_TRUE(Tap("Select"));
    Seconds(1.0f);
    ASSERT_EQ(Scene(), 6);
    EXPECT_EQ(DataStorage::current_level, 0);
    EXPECT_EQ(DataStorage::bonus_level, -1);
    EXPECT_EQ(DataStorage::current_vehicle, 0);
    ASSERT_TRUE(GameManager::instance);
    GameManager::instance->ControlsHandling("Home");
    Frame(2);
    EXPECT_EQ(Scene(), 1);
    // One music manager came along the whole way.
    EXPECT_EQ(platform::FindObjectsOfType<MusicManager>(true).size(), 1u);
}

}  // namespace
}  // namespace game
