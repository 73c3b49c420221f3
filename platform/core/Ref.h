#pragma once
// Ref<T>: a checked handle to a game object or component. It reads as null once the object is destroyed,
// which is how the game asks "does the source still exist". Hold other objects through Ref, never through a
// raw pointer kept across frames.

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/core/Object.h"

namespace platform {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = static_cast<const Object*>(p)->lifetime();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    // The object, or nullptr when it was never set or has been destroyed.
    T* get() const { return life_ && life_->object ? ptr_ : nullptr; }
    T* operator->() const {
        T* p = get();
        assert(p && "Ref used after its object was destroyed");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        life_.reset();
        ptr_ = nullptr;
    }

private:
    std::shared_ptr<detail::Lifetime> life_;
    T* ptr_ = nullptr;
};

}  // namespace platform
