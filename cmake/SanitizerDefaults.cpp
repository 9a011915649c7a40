// Linked into every program of a sanitizer build: the runtime's default
// options, so that a program run by hand, by CTest or by a test script
// behaves the same. Options given in ASAN_OPTIONS, UBSAN_OPTIONS or
// LSAN_OPTIONS override these one by one.
//
// Leaks are reported at exit; a use of memory returned by a function is
// caught; string functions are checked over the whole string; every
// report of undefined behaviour shows its stack and ends the program.

extern "C" {

__attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return "detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1";
}

__attribute__((used, visibility("default"))) const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

}
