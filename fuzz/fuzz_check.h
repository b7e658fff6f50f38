#pragma once
// What a fuzz target does when a property it checks does not hold: says which, and
// aborts, so libFuzzer keeps the input as a crash and the replay test fails on it.
#include <cstdio>
#include <cstdlib>

inline void fuzzCheck(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}
