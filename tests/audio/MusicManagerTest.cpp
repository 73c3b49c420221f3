// Music across scene loads: one manager kept for the whole run, one source per scene index, fades between
// them, and a manager arriving with a later scene removing itself.
#include "audio/MusicManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "TestSupport.h"
#include "audio/SoundManager.h"
#include "data/DataStorage.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

namespace game {
namespace {

using namespace platform;

constexpr float kFrame = 0.02f;
constexpr int kSceneCount = 7;

class MusicManagerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        DataStorage::MusicVolume(0.8f);
        RegisterBuilders();
        // The main menu brings the manager: menu music for 1 and 4, none for 2 and 5 (keep playing),
        // the showroom for 3 and the gameplay groove for 6.
        builders_[1] = [this] { BuildManager("Music"); };
    }
    void TearDown() override {
        for (int i = 0; i < kSceneCount; ++i) SceneManager::SetBuilder(i, {});
        GameTest::TearDown();
    }

    // A fresh launch forgets scene builders, so a test that resets registers them again.
    void RegisterBuilders() {
        for (int i = 0; i < kSceneCount; ++i)
            SceneManager::SetBuilder(i, [this, i] {
                if (auto it = builders_.find(i); it != builders_.end()) it->second();
            });
    }

    MusicManager* BuildManager(const std::string& name) {
        GameObject* root = GameObject::Create(name);
        auto* manager = root->AddComponent<MusicManager>();
        auto source = [&](const char* track, float volume) {
            GameObject* g = GameObject::Create(track, &root->transform());
            auto* s = g->AddComponent<AudioSource>();
            s->setPlayOnAwake(false);
            s->setLoop(true);
            s->setClip(AudioClip::Silent(track, 30.0f));
            s->setVolume(volume);
            return Ref<AudioSource>(s);
        };
        Ref<AudioSource> menu = source("Menu", 0.0f), showroom = source("Showroom", 0.0f),
                         gameplay = source("Gameplay", 1.0f);
        manager->m_audioSources = {menu, menu, nullptr, showroom, menu, nullptr, gameplay};
        return manager;
    }

    static void Load(int index) {
        SceneManager::LoadSceneImmediate(index);
        Engine::Tick(kFrame);
    }
    static AudioSnapshot::Source Track(const std::string& root, const std::string& name) {
        const AudioSnapshot snap = AudioSystem::Get().Snapshot();
        const AudioSnapshot::Source* s = snap.Find(root + "/" + name);
        return s ? *s : AudioSnapshot::Source{};
    }
    static MusicManager* Manager() { return FindObjectOfType<MusicManager>(); }

    std::map<int, std::function<void()>> builders_;
};

TEST_F(MusicManagerTest, FirstSceneFadesItsTrackInAtTheRateUpToTheStoredVolume) {
    Load(1);
    EXPECT_EQ(Manager()->currentAudioSource->gameObject()->name(), "Menu");
    Engine::RunSeconds(0.24f, kFrame);
    EXPECT_FALSE(Track("Music", "Menu").playing) << "waits 0.3 s";
    Engine::RunSeconds(0.1f, kFrame);
    EXPECT_TRUE(Track("Music", "Menu").playing);
    // From the level data's 0 at 0.5 per second: 0.4 after 0.8 s, 0.8 after 1.6 s and no higher.
    Engine::RunSeconds(0.76f, kFrame);
    EXPECT_NEAR(Track("Music", "Menu").volume, 0.4f, 0.03f);
    Engine::RunSeconds(1.0f, kFrame);
    EXPECT_FLOAT_EQ(Track("Music", "Menu").volume, 0.8f);
}

TEST_F(MusicManagerTest, SceneLoadsSwitchTracksOrKeepThem) {
    Load(1);
    Engine::RunSeconds(2.0f, kFrame);
    MusicManager* manager = Manager();

    // Mode selection has no track of its own: the menu music carries on undisturbed.
    const float before = Track("Music", "Menu").time;
    Load(2);
    Engine::RunSeconds(1.0f, kFrame);
    EXPECT_EQ(Manager(), manager) << "kept across the load";
    EXPECT_TRUE(Track("Music", "Menu").playing);
    EXPECT_FLOAT_EQ(Track("Music", "Menu").volume, 0.8f);
    EXPECT_GT(Track("Music", "Menu").time, before + 0.9f) << "not restarted";

    // The showroom: the menu fades out (0.8 at 0.5/s = 1.6 s after 0.3 s) while the showroom fades in.
    Load(3);
    EXPECT_EQ(manager->currentAudioSource->gameObject()->name(), "Showroom");
    Engine::RunSeconds(1.1f, kFrame);
    EXPECT_NEAR(Track("Music", "Menu").volume, 0.4f, 0.03f);
    EXPECT_NEAR(Track("Music", "Showroom").volume, 0.4f, 0.03f);
    Engine::RunSeconds(1.0f, kFrame);
    EXPECT_FALSE(Track("Music", "Menu").playing);
    EXPECT_FLOAT_EQ(Track("Music", "Menu").volume, 0.8f) << "left at the music volume for its next start";
    EXPECT_FLOAT_EQ(Track("Music", "Showroom").volume, 0.8f);

    // Back to a menu track that was faded out before: it starts at full music volume at once.
    Load(4);
    Engine::RunSeconds(0.34f, kFrame);
    EXPECT_TRUE(Track("Music", "Menu").playing);
    EXPECT_FLOAT_EQ(Track("Music", "Menu").volume, 0.8f);
    EXPECT_LT(Track("Music", "Menu").time, 0.1f);
}

TEST_F(MusicManagerTest, LoadingTheSceneOfThePlayingTrackRestartsItWithoutFadingOut) {
    Load(1);
    Engine::RunSeconds(3.0f, kFrame);
    ASSERT_GT(Track("Music", "Menu").time, 2.5f);

    Load(4);
    Engine::RunSeconds(0.2f, kFrame);
    EXPECT_FLOAT_EQ(Track("Music", "Menu").volume, 0.8f) << "no fade-out";
    EXPECT_GT(Track("Music", "Menu").time, 2.5f);
    Engine::RunSeconds(0.14f, kFrame);
    EXPECT_TRUE(Track("Music", "Menu").playing);
    EXPECT_LT(Track("Music", "Menu").time, 0.1f) << "started again from its beginning";
    EXPECT_FLOAT_EQ(Track("Music", "Menu").volume, 0.8f);
    Engine::RunSeconds(2.0f, kFrame);
    EXPECT_TRUE(Track("Music", "Menu").playing) << "nothing fades it away";
    EXPECT_FLOAT_EQ(Track("Music", "Menu").volume, 0.8f);
    EXPECT_EQ(Manager()->RunningCoroutines(), 0) << "no fade-out was started on it";
}

TEST_F(MusicManagerTest, StoredMusicVolumeZeroStartsSilentAndFadesOutToZero) {
    DataStorage::MusicVolume(0.0f);
    Load(1);
    Engine::RunSeconds(0.34f, kFrame);
    EXPECT_TRUE(Track("Music", "Menu").playing);
    EXPECT_FLOAT_EQ(Track("Music", "Menu").volume, 0.0f);

    // The gameplay track has volume 1 in its data; the fade-in brings it down to the stored 0 at once.
    Load(6);
    Engine::RunSeconds(0.34f, kFrame);
    EXPECT_FALSE(Track("Music", "Menu").playing);
    EXPECT_FLOAT_EQ(Track("Music", "Menu").volume, 0.0f);
    EXPECT_TRUE(Track("Music", "Gameplay").playing);
    EXPECT_FLOAT_EQ(Track("Music", "Gameplay").volume, 0.0f);
}

TEST_F(MusicManagerTest, AManagerArrivingWithALaterSceneRemovesItselfBeforeSubscribing) {
    builders_[3] = [this] { BuildManager("SecondMusic"); };
    Load(1);
    Engine::RunSeconds(1.0f, kFrame);
    MusicManager* first = Manager();
    ASSERT_EQ(SceneManager::sceneLoaded.size(), 1u);

    Load(3);
    EXPECT_EQ(FindObjectsOfType<MusicManager>(true).size(), 1u);
    EXPECT_EQ(Manager(), first);
    EXPECT_EQ(GameObject::Find("SecondMusic"), nullptr);
    EXPECT_EQ(SceneManager::sceneLoaded.size(), 1u) << "each load is handled once";
    EXPECT_EQ(first->currentAudioSource->gameObject()->name(), "Showroom");

    // Two managers in one scene leave exactly one.
    ResetProcessState();
    RegisterBuilders();
    builders_[1] = [this] {
        BuildManager("Music");
        BuildManager("AlsoMusic");
    };
    Load(1);
    EXPECT_EQ(FindObjectsOfType<MusicManager>(true).size(), 1u);
    EXPECT_EQ(SceneManager::sceneLoaded.size(), 1u);
}

TEST_F(MusicManagerTest, SoundManagerSwitchesAndSetsThePlayingMusic) {
    builders_[6] = [] {
        GameObject* events = GameObject::Create("EventHandling");
        auto* sounds = events->AddComponent<SoundManager>();
        sounds->music_slider = GameObject::Create("MusicSlider")->AddComponent<Slider>();
        sounds->music_sound.emplace_back(GameObject::Create("MusicIcon")->AddComponent<Image>());
        sounds->music_sound_sprites = {"music_off", "music_on", "sound_off", "sound_on"};
    };
    Load(1);
    Load(6);
    Engine::RunSeconds(0.5f, kFrame);
    auto* sounds = FindObjectOfType<SoundManager>();
    ASSERT_FLOAT_EQ(Track("Music", "Gameplay").volume, 0.8f);

    sounds->MusicHandling(false);
    Engine::Tick(kFrame);
    EXPECT_FLOAT_EQ(Track("Music", "Gameplay").volume, 0.0f);
    sounds->MusicHandling(true);
    Engine::Tick(kFrame);
    EXPECT_FLOAT_EQ(Track("Music", "Gameplay").volume, 0.8f);

    sounds->music_slider->setValue(0.0f);
    sounds->MusicVolume();
    Engine::Tick(kFrame);
    EXPECT_FLOAT_EQ(DataStorage::MusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(Track("Music", "Gameplay").volume, 0.0f);
    EXPECT_EQ(sounds->music_sound[0]->sprite, "music_off");
}

}  // namespace
}  // namespace game
