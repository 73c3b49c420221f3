// The generated clips reach the sound manager's slots by name, and a missing one is named.
#include "audio/SoundClips.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <utility>

#include "TestSupport.h"
#include "audio/SoundManager.h"
#include "platform/core/Core.h"

namespace game {
namespace {

using namespace platform;

// Checks that SoundClips::LoadInto fills a SoundManager's effect slots and its two loop channels
// from a clip library, once with the clips generated in the build folder and once with a hand-made
// library that lacks one clip. The fixture gives the manager six channels but no clips, and the
// second test relies on that empty start to show that a failed load changed nothing.
class SoundClipsTest : public GameTest {
protected:
    SoundManager* Manager() {
        GameObject* events = GameObject::Create("EventHandling");
        auto* manager = events->AddComponent<SoundManager>();
        for (int i = 0; i < 6; ++i)
            manager->audio_source.emplace_back(
                GameObject::Create("Channel" + std::to_string(i), &events->transform())
                    ->AddComponent<AudioSource>());
        return manager;
    }
};

TEST_F(SoundClipsTest, GeneratedClipsFillEveryEffectSlotAndBothLoops) {
    // Reads from the build folder, so the clips must have been generated there before this test
    // runs.
    const auto library =
        AudioClipLibrary::LoadFolder(std::filesystem::path(GAME_BINARY_DIR) / "content" / "sounds");
    SoundManager* manager = Manager();
    SoundClips::LoadInto(*manager, library);

    const std::pair<int, const char*> expected[] = {{SoundManager::kButtonClip, "button_click"},
                                                    {SoundManager::kHornClip, "horn"},
                                                    {SoundManager::kDoorPressureClip, "door_pressure"},
                                                    {SoundManager::kLevelCompleteClip, "level_complete"},
                                                    {SoundManager::kLevelFailedClip, "level_failed"},
                                                    {SoundManager::kEngineStartClip, "engine_start"},
                                                    {SoundManager::kBrakeClip, "brake"},
                                                    {SoundManager::kEngineStopClip, "engine_stop"}};
    // Stops the test on a wrong size, since the checks below index into the list. Eight names make
    // nine slots because slot 2 stays null.
    ASSERT_EQ(manager->clips.size(), 9u);
    for (const auto& [slot, name] : expected) {
        ASSERT_NE(manager->clips[slot], nullptr) << slot;
        EXPECT_EQ(manager->clips[slot]->name(), name) << slot;
    }
    EXPECT_EQ(manager->clips[2], nullptr) << "nothing plays slot 2";
    EXPECT_EQ(manager->audio_source[2]->clip()->name(), "indicator_tick_loop");
    EXPECT_TRUE(manager->audio_source[2]->loop());
    EXPECT_EQ(manager->audio_source[3]->clip()->name(), "reverse_beep_loop");
    EXPECT_TRUE(manager->audio_source[3]->loop());

    // Every scene's music exists among the generated clips.
    for (int scene = 0; scene < 7; ++scene) {
        // An empty name means the scene has no music of its own, so there is nothing to look up.
        const std::string music = SoundClips::MusicClipName(scene);
        if (!music.empty()) {
            EXPECT_NE(library.Find(music), nullptr) << music;
        }
    }
}

TEST_F(SoundClipsTest, AMissingClipIsNamedAndNothingIsChanged) {
    AudioClipLibrary library;
    // With both loops added below, "brake" is the one clip missing, so the error can only be about
    // it.
    for (const std::string& name : SoundClips::EffectClipNames())
        if (!name.empty() && name != "brake") library.Add(AudioClip::Silent(name, 0.1f));
    library.Add(AudioClip::Silent(SoundClips::kIndicatorLoop, 0.1f));
    library.Add(AudioClip::Silent(SoundClips::kReverseLoop, 0.1f));
    SoundManager* manager = Manager();

    try {
        SoundClips::LoadInto(*manager, library);
        FAIL() << "a missing clip must be reported";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"brake\""), std::string::npos) << e.what();
        // The message must give the slot as well as the name; 7 is the zero-based index of the
        // brake clip.
        EXPECT_NE(std::string(e.what()).find("sound effect 7"), std::string::npos) << e.what();
    }
    // The effect list and a loop channel are both checked, because a load that filled one before
    // finding the gap would leave the manager half set up.
    EXPECT_TRUE(manager->clips.empty());
    EXPECT_EQ(manager->audio_source[2]->clip(), nullptr);
}

}  // namespace
}  // namespace game
