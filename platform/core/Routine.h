#pragma once
// Timed routines as C++20 coroutines. A routine is a member function returning Routine that a component
// starts with StartCoroutine; it runs at once up to its first wait, then the engine resumes it after the
// frame's updates:
//
//   Routine DoorRoutine() {
//       co_await WaitSeconds(1.5f);   // scaled seconds; always at least one frame
//       co_await NextFrame();          // the next frame (a wait of 0 seconds)
//       co_await WaitUntil([&] { return done; });
//       co_await OtherRoutine();       // runs another routine to its end first
//   }
//
// A routine ends when it returns, when it is stopped by its handle, or when its component or object is
// destroyed or deactivated. Nothing else cancels it.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace platform {

class Routine;

namespace detail {
enum class WaitKind { None, Frame, Seconds, Until };
struct WaitState {
    WaitKind kind = WaitKind::None;
    int frame = 0;        // frame in which the wait began
    double until = 0.0;   // scaled time to resume at
    std::function<bool()> predicate;
};
}  // namespace detail

class Routine {
public:
    struct promise_type {
        Routine get_return_object();
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { root->error = std::current_exception(); }

        promise_type* root = this;
        std::coroutine_handle<promise_type> continuation;  // the routine that awaits this one
        // Kept on the outermost routine only:
        std::coroutine_handle<promise_type> current;  // innermost routine to resume
        detail::WaitState wait;
        std::exception_ptr error;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    // Awaiting a routine from inside another runs it to its end as part of the caller.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

    // Hands the coroutine frame to the scheduler.
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    Handle h_;
};

// Resume after this many scaled seconds, and never in the same frame.
struct WaitSeconds {
    explicit WaitSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resume in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resume in the first frame after the one it began in where pred() is true.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    std::function<bool()> pred;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Names a running routine so it can be stopped. Zero is "no routine".
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace platform
