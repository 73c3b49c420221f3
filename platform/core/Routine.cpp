/*
 * Links nested coroutines into one chain that is suspended and resumed through its outermost
 * routine, the root. Awaiting a child records its parent and starts it at once; a wait stores its
 * condition and the innermost handle on the root. When a child ends, control passes straight back
 * to its parent.
 */
#include "platform/core/Routine.h"

#include "platform/core/Time.h"

namespace platform {

Routine Routine::promise_type::get_return_object() { return Routine(Handle::from_promise(*this)); }

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        p.root->current = p.continuation;
        return p.continuation;
    }
    // An outermost routine has no parent to continue, so control returns to whoever resumed it.
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    auto& child = h_.promise();
    // A promise starts as its own root, so this must be set before the child runs, or its waits
    // and errors would land on the child.
    child.root = parent.promise().root;
    child.continuation = parent;
    child.root->current = h_;
    return h_;
}

static void Park(Routine::Handle h, detail::WaitState w) {
    auto* root = h.promise().root;
    w.frame = Time::frameCount();
    root->wait = std::move(w);
    root->current = h;
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    detail::WaitState w;
    w.kind = detail::WaitKind::Seconds;
    w.until = Time::timeAsDouble() + seconds;
    Park(h, std::move(w));
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    detail::WaitState w;
    w.kind = detail::WaitKind::Frame;
    Park(h, std::move(w));
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
    detail::WaitState w;
    w.kind = detail::WaitKind::Until;
    w.predicate = std::move(pred);
    Park(h, std::move(w));
}

}  // namespace platform
