/*
 * Tests loading scenes by build index: what is replaced, what is kept, background loads, refused
 * indices and the order of callbacks. The fixture gives each index a builder that creates one root
 * named after it, so finding that root tells which scene is in. LoadSceneImmediate switches at
 * once, while LoadScene waits for the end of the frame.
 */
#include <gtest/gtest.h>

#include "platform/core/Core.h"

using namespace platform;

namespace {

class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        ProcessState::ResetAll();
        for (int i = 0; i < SceneManager::sceneCountInBuildSettings(); ++i)
            SceneManager::SetBuilder(i, [i] { GameObject::Create("Scene" + std::to_string(i) + "Root"); });
    }
};

TEST_F(Scenes, BuildListHasTheSevenScenesInOrder) {
    const auto& list = SceneManager::BuildList();
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(list[1], "MainMenu");
    EXPECT_EQ(list[6], "Gameplay");
}

TEST_F(Scenes, LoadReplacesSceneObjectsKeepsKeptOnesAndFiresOnce) {
    SceneManager::LoadSceneImmediate(1);
    GameObject* kept = GameObject::Create("Store");
    GameObject* keptChild = GameObject::Create("StoreChild", &kept->transform());
    DontDestroyOnLoad(keptChild);  // keeps the whole root
    Ref<GameObject> menuRoot(GameObject::Find("Scene1Root"));
    int loaded = 0;
    Scene seen;
    SceneManager::sceneLoaded.Subscribe([&](Scene s, LoadSceneMode) {
        ++loaded;
        seen = s;
    });

    SceneManager::LoadScene(6);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);  // not before the frame ends
    Engine::Tick(0.02f);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(seen.buildIndex, 6);
    EXPECT_EQ(seen.name, "Gameplay");
    EXPECT_FALSE(menuRoot);
    EXPECT_NE(GameObject::Find("Scene6Root"), nullptr);
    EXPECT_EQ(GameObject::Find("Store"), kept);
    EXPECT_EQ(GameObject::Find("StoreChild"), keptChild);
    // Another frame shows that the request was used up by the first one.
    Engine::Tick(0.02f);
    EXPECT_EQ(loaded, 1);
}

TEST_F(Scenes, BackgroundLoadReportsProgressWaitsForActivationAndCompletes) {
    SceneManager::LoadSceneImmediate(5);
    auto op = SceneManager::LoadSceneAsync(6);
    // Held back like this, progress stops at 0.9 however many frames pass; the loop runs three
    // more than the load needs.
    op->allowSceneActivation = false;
    float last = 0.0f;
    for (int i = 0; i < SceneManager::kBackgroundLoadFrames + 3; ++i) {
        Engine::Tick(0.02f);
        EXPECT_GE(op->progress, last);
        last = op->progress;
    }
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 5);
    op->allowSceneActivation = true;
    Engine::Tick(0.02f);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 6);
}

TEST_F(Scenes, UnknownIndexIsRefusedWithALogLine) {
    SceneManager::LoadSceneImmediate(0);
    // Seven scenes make 0 to 6 the valid range, so 9 is refused and scene 0 stays active.
    SceneManager::LoadScene(9);
    Engine::Tick(0.02f);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
    EXPECT_TRUE(Debug::Contains("Scene with build index 9 is not in the build list"));
}

TEST_F(Scenes, SceneObjectsWakeBeforeTheLoadedEventAndStartAfter) {
    std::vector<std::string> order;
    struct Probe : Component {
        std::vector<std::string>* order = nullptr;
        void Awake() override { order->push_back("Awake"); }
        void Start() override { order->push_back("Start"); }
    };
    // The order pointer is set only after AddComponent returns, so this relies on waking being
    // held until the builder is done. If Awake ran inside AddComponent, it would go through a null
    // pointer.
    SceneManager::SetBuilder(2, [&] { GameObject::Create("P")->AddComponent<Probe>()->order = &order; });
    SceneManager::sceneLoaded.Subscribe([&](Scene, LoadSceneMode) { order.push_back("loaded"); });
    SceneManager::LoadSceneImmediate(2);
    // Start is not part of the load; it comes with the first tick after it.
    Engine::Tick(0.02f);
    EXPECT_EQ(order, (std::vector<std::string>{"Awake", "loaded", "Start"}));
}

}  // namespace
