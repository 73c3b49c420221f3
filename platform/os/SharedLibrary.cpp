/*
 * Opens a shared library at run time and looks up symbols in it. The first failure stays in
 * error_, so a caller can do several lookups and check once.
 */
#include "platform/os/SharedLibrary.h"

#include <dlfcn.h>

namespace platform {

SharedLibrary::SharedLibrary(const char* soname) : soname_(soname) {
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error_ = soname_ + " cannot be opened" + (why ? std::string(" (") + why + ")" : std::string());
    }
}

void* SharedLibrary::Symbol(const char* name) {
    if (!handle_) return nullptr;
    void* fn = dlsym(handle_, name);
    if (!fn && error_.empty()) error_ = soname_ + " has no " + name;
    return fn;
}

}  // namespace platform
