/*
 * Numbers objects from 1 upwards and ties each lifetime token to its object's construction and
 * destruction.
 */
#include "platform/core/Object.h"

namespace platform {

static std::uint64_t g_nextObjectId = 1;

Object::Object() : life_(std::make_shared<detail::Lifetime>()), id_(g_nextObjectId++) { life_->object = this; }

Object::Object(const Object&) : Object() {}

Object::~Object() { life_->object = nullptr; }

}  // namespace platform
