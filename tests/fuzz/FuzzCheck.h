// A property a fuzz target asserts: on failure it names the check and aborts, so libFuzzer keeps the input.
#ifndef PCIHOOK_TESTS_FUZZ_CHECK_H
#define PCIHOOK_TESTS_FUZZ_CHECK_H

#include <cstdio>
#include <cstdlib>

#define CHECK(Condition)                                                                 \
  do {                                                                                   \
    if (!(Condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #Condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)

#endif
