// The sanitizers' options, built into every program of the sanitized build (tests, the
// game, the fuzz replays), so each runs the same way whatever its environment says: any
// report ends the program with a failure, leaks included, and only the suppressions for
// system libraries apply. Options given in the environment still come on top.
#ifndef SHARP_EYES_LSAN_SUPPRESSIONS
#error "SHARP_EYES_LSAN_SUPPRESSIONS names the LeakSanitizer suppression file"
#endif

extern "C" const char* __asan_default_options() {
    return "detect_leaks=1:check_initialization_order=1:strict_init_order=1:abort_on_error=0";
}

extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

extern "C" const char* __lsan_default_options() {
    return "suppressions=" SHARP_EYES_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
