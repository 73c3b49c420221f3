#pragma once
// Base of everything that lives in a scene (game objects and components). Each object carries a lifetime
// token shared with every Ref<T> that points at it: when the object is destroyed the token is cleared, so the
// references read as null instead of dangling.

#include <cstdint>
#include <memory>

namespace platform {

class Object;

namespace detail {
struct Lifetime {
    Object* object = nullptr;
};
}  // namespace detail

class Object {
public:
    Object();
    // A copy is a new object: it gets its own lifetime and id.
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    // Unique per object for the whole run; never reused.
    std::uint64_t GetInstanceID() const { return id_; }
    const std::shared_ptr<detail::Lifetime>& lifetime() const { return life_; }

private:
    std::shared_ptr<detail::Lifetime> life_;
    std::uint64_t id_;
};

}  // namespace platform
