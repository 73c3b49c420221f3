/*
 * Tests coroutines driven by the frame loop: how waits are counted, how routines nest, and what
 * stops them. Timeline supplies most of the routines, and its notes carry the frame number, so an
 * expected log shows both order and timing. StartCoroutine runs a routine at once up to its first
 * wait; ticks resume it from there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/core/World.h"

using namespace platform;

namespace {

struct Timeline : Component {
    std::vector<std::string> log;
    bool flag = false;
    int repeats = 0;

    void Note(const std::string& what) {
        log.push_back(what + "@" + std::to_string(Time::frameCount()));
    }
    Routine Waits() {
        Note("begin");
        co_await NextFrame();
        Note("next");
        co_await WaitSeconds(0.0f);
        Note("zero");
        co_await WaitSeconds(0.1f);
        Note("seconds");
        co_await WaitUntil([this] { return flag; });
        Note("until");
    }
    Routine Inner() {
        Note("inner");
        co_await WaitSeconds(0.05f);
        Note("inner-done");
    }
    Routine Outer() {
        co_await Inner();
        Note("outer");
    }
    Routine Forever() {
        for (;;) {
            Note("tick");
            co_await NextFrame();
        }
    }
    void Once() { Note("once"); }
    void Again() { ++repeats; }
};

class Routines : public ::testing::Test {
protected:
    void SetUp() override {
        ProcessState::ResetAll();
        t = GameObject::Create("T")->AddComponent<Timeline>();
    }
    Timeline* t = nullptr;
};

TEST_F(Routines, WaitsCountFramesAndSeconds) {
    Engine::Tick(0.05f);  // frame 1
    // Started between ticks, so the first note still carries frame 1 and the first NextFrame ends
    // in frame 2.
    t->StartCoroutine(t->Waits());
    EXPECT_EQ(t->log, (std::vector<std::string>{"begin@1"}));
    Engine::Tick(0.05f);  // 2: next
    Engine::Tick(0.05f);  // 3: a zero wait is one frame
    // The 0.1 s wait began during frame 3, whose own time does not count towards it.
    Engine::Tick(0.05f);  // 4: 0.05 of 0.1
    Engine::Tick(0.05f);  // 5: 0.1 reached
    Engine::Tick(0.05f);  // 6: flag still false
    t->flag = true;
    Engine::Tick(0.05f);  // 7
    EXPECT_EQ(t->log, (std::vector<std::string>{"begin@1", "next@2", "zero@3", "seconds@5", "until@7"}));
    EXPECT_EQ(t->RunningCoroutines(), 0);
}

TEST_F(Routines, NestedRoutineFinishesBeforeItsCaller) {
    t->StartCoroutine(t->Outer());
    Engine::RunFrames(4, 0.02f);
    // At 0.02 s a frame, 0.05 s is reached in the third frame (0.06). The caller resumes in that
    // same frame; returning from a nested routine costs no extra one.
    EXPECT_EQ(t->log, (std::vector<std::string>{"inner@0", "inner-done@3", "outer@3"}));
}

TEST_F(Routines, StopByHandleLeavesOthersRunning) {
    RoutineHandle a = t->StartCoroutine(t->Forever());
    t->StartCoroutine(t->Forever());
    Engine::Tick(0.02f);
    t->StopCoroutine(a);
    // Cleared after the stop, so the single tick logged next can only come from the other routine.
    t->log.clear();
    Engine::Tick(0.02f);
    EXPECT_EQ(t->log.size(), 1u);
    EXPECT_EQ(Engine::RoutineCount(), 1);
}

TEST_F(Routines, DeactivationAndDestroyEndRoutinesButDisablingDoesNot) {
    t->StartCoroutine(t->Forever());
    t->setEnabled(false);
    Engine::Tick(0.02f);
    EXPECT_EQ(t->RunningCoroutines(), 1);
    t->setEnabled(true);

    // Unlike disabling the component, this ends the routine at once, without waiting for a tick.
    t->gameObject()->SetActive(false);
    EXPECT_EQ(t->RunningCoroutines(), 0);
    t->gameObject()->SetActive(true);
    t->log.clear();
    Engine::Tick(0.02f);
    EXPECT_TRUE(t->log.empty());  // not resumed by reactivation

    t->StartCoroutine(t->Forever());
    Destroy(t->gameObject());
    Engine::Tick(0.02f);
    EXPECT_EQ(Engine::RoutineCount(), 0);
}

TEST_F(Routines, RoutineCannotStartOnAnInactiveObject) {
    t->gameObject()->SetActive(false);
    // Calling Forever only creates the routine. The empty log shows that a refused start does not
    // run even the part before the first wait.
    EXPECT_FALSE(t->StartCoroutine(t->Forever()));
    EXPECT_TRUE(t->log.empty());
}

TEST_F(Routines, InvokeRunsOnceAfterItsDelayAndRepeatingUntilCancelled) {
    t->Invoke(&Timeline::Once, 0.1f);
    t->InvokeRepeating(&Timeline::Again, 0.0f, 0.1f);
    EXPECT_TRUE(t->IsInvoking(&Timeline::Once));
    Engine::RunSeconds(0.35f, 0.05f);
    // At 0.05 s a frame, the delay of 0.1 s is reached in frame 2.
    EXPECT_EQ(t->log, (std::vector<std::string>{"once@2"}));
    EXPECT_EQ(t->repeats, 4);  // 0.0, 0.1, 0.2, 0.3 (first at the end of the first frame)
    t->CancelInvoke(&Timeline::Again);
    Engine::RunSeconds(0.3f, 0.05f);
    EXPECT_EQ(t->repeats, 4);
    EXPECT_FALSE(t->IsInvoking(&Timeline::Once));
}

TEST_F(Routines, ARoutineMayDestroyOrDeactivateItsOwnObject) {
    struct SelfEnding : Component {
        Routine Run() {
            co_await NextFrame();
            // Ends the routine from within its own body: the code runs on to the next co_await and
            // is not resumed after it.
            gameObject()->SetActive(false);
            co_await NextFrame();
            ADD_FAILURE() << "resumed after deactivation";
        }
    };
    auto* s = GameObject::Create("S")->AddComponent<SelfEnding>();
    s->StartCoroutine(s->Run());
    Engine::RunFrames(3, 0.02f);
    EXPECT_EQ(Engine::RoutineCount(), 0);
}

TEST_F(Routines, AWorldThatGoesEndsTheRoutinesStillWaiting) {
    // The end of the process is the last chance to free frames still parked in a wait.
    struct Guard {
        int* ended;
        // A suspended coroutine's locals are destroyed along with its frame, so the count shows
        // how many frames were freed.
        ~Guard() { ++*ended; }
    };
    struct Parked {
        static Routine Inner(int* ended) {
            Guard g{ended};
            co_await WaitSeconds(100.0f);
        }
        static Routine Outer(int* ended) {
            Guard g{ended};
            co_await Inner(ended);
        }
    };
    int ended = 0;
    {
        // A separate world whose destructor runs at the end of the block. Outer waits on Inner and
        // Inner on its 100 s, so two guards are alive until then, and ended goes from 0 to 2.
        World world;
        world.StartRoutine(t, Parked::Outer(&ended));
        EXPECT_EQ(ended, 0);
    }
    EXPECT_EQ(ended, 2);
}

}  // namespace
