/*
 * Prints the file, the line and the condition's source text to stderr, then aborts so the fuzzer
 * keeps that input.
 */
#pragma once
// A broken invariant stops the fuzzer with the input that broke it.
#include <cstdio>
#include <cstdlib>

// The do-while(0) wrapper makes the macro a single statement, usable under an unbraced if followed
// by else.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)
