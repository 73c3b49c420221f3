// Leak checking for the test program in the Sanitize build. The system's OpenGL driver (Mesa and the LLVM
// it loads) and D-Bus, which SDL starts with its video, keep allocations for the life of the process and
// are unloaded again when a test closes its window. Unloaded, their allocations show as "<unknown module>"
// and no suppression can name them, so while the leak checker runs, libraries stay mapped until exit and
// the leaks that belong to those libraries are suppressed by name. Our own leaks are still reported.

#if defined(__SANITIZE_ADDRESS__)

extern "C" {

// Takes the place of the C library's for every caller in the process; the libraries stay loaded.
int dlclose(void*) {
    return 0;
}

const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM-\n"
           "leak:libGLX_mesa.so\n";
}

}  // extern "C"

#endif
