#pragma once
// A multicast event. Handlers are called in the order they subscribed. A handler may subscribe or
// unsubscribe others (or itself) while the event runs: the change applies from the next Invoke, except that a
// handler removed during an Invoke is not called later in that same Invoke.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

template <class... Args>
class Event {
public:
    using Token = std::uint64_t;

    Event() = default;
    // A copy (an Instantiate'd component's event) starts with the same handlers but is independent:
    // unsubscribing or clearing one leaves the other's handlers alone.
    Event(const Event& o) : lastToken_(o.lastToken_) {
        for (auto& s : o.slots_)
            if (!s->removed) slots_.push_back(std::make_shared<Slot>(*s));
    }
    Event& operator=(const Event& o) {
        if (this != &o) {
            Event copy(o);
            Clear();
            slots_ = std::move(copy.slots_);
            lastToken_ = o.lastToken_;
        }
        return *this;
    }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    // Adds a handler; the token removes it again.
    Token Subscribe(std::function<void(Args...)> fn) { return Add(nullptr, {}, std::move(fn)); }
    // Adds obj->method; Unsubscribe(obj, method) removes it, as a delegate's -= would.
    template <class C>
    Token Subscribe(C* obj, void (C::*method)(Args...)) {
        return Add(obj, Key(method), [obj, method](Args... a) { (obj->*method)(a...); });
    }
    void Unsubscribe(Token token) {
        Remove([&](const Slot& s) { return s.token == token; });
    }
    // Removes the most recent subscription of obj->method, if any.
    template <class C>
    void Unsubscribe(C* obj, void (C::*method)(Args...)) {
        std::string k = Key(method);
        for (auto it = slots_.rbegin(); it != slots_.rend(); ++it)
            if ((*it)->owner == obj && (*it)->key == k && !(*it)->removed) {
                (*it)->removed = true;
                slots_.erase(std::next(it).base());
                return;
            }
    }
    void Invoke(Args... args) const {
        auto snapshot = slots_;
        for (auto& s : snapshot)
            if (!s->removed) s->fn(args...);
    }
    std::size_t size() const { return slots_.size(); }
    void Clear() {
        for (auto& s : slots_) s->removed = true;
        slots_.clear();
    }

private:
    struct Slot {
        Token token;
        const void* owner;
        std::string key;
        std::function<void(Args...)> fn;
        bool removed = false;
    };
    template <class M>
    static std::string Key(M method) {
        std::string k(sizeof(M), '\0');
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }
    Token Add(const void* owner, std::string key, std::function<void(Args...)> fn) {
        Token t = ++lastToken_;
        slots_.push_back(std::make_shared<Slot>(Slot{t, owner, std::move(key), std::move(fn)}));
        return t;
    }
    template <class P>
    void Remove(P pred) {
        for (auto& s : slots_)
            if (pred(*s)) s->removed = true;
        slots_.erase(std::remove_if(slots_.begin(), slots_.end(), [](auto& s) { return s->removed; }), slots_.end());
    }
    std::vector<std::shared_ptr<Slot>> slots_;
    Token lastToken_ = 0;
};

}  // namespace platform
