#pragma once
// A system library opened when it is first needed instead of linked at start: a linked library and what
// it pulls in are resident in every run, and some (the download stack: libcurl, libzip and their TLS,
// Kerberos, LDAP and SSH libraries, ~5 MB) serve only the few runs that download something. Opened by its
// versioned name through the system's search path, the way the loader would have; kept open for the
// process, since its functions may still run on other threads at exit.

#include <string>

namespace platform {

class SharedLibrary {
public:
    explicit SharedLibrary(const char* soname);

    // Points fn at the library's function called name; a missing one shows in error().
    template <typename Fn>
    void Find(Fn& fn, const char* name) {
        fn = reinterpret_cast<Fn>(Symbol(name));
    }
    bool ok() const { return error_.empty(); }
    // What could not be opened or found, naming the library; empty when all was.
    const std::string& error() const { return error_; }

private:
    void* Symbol(const char* name);
    void* handle_ = nullptr;
    std::string soname_, error_;
};

}  // namespace platform
