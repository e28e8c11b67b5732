// Block transfers into the records' fixed arrays. The test and fuzz builds
// check that one stays inside its array: an array inside a larger record
// hides an overrun from the address sanitizer, which sees only the record.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>

template <typename T, std::size_t N>
inline void CheckArrayRange([[maybe_unused]] const T (&array)[N],
                            [[maybe_unused]] std::size_t first, [[maybe_unused]] std::size_t count,
                            [[maybe_unused]] const char* what) {
#ifdef STOCKWRIGHT_INDEX_CHECKS
  if (first > N || count > N - first) {
    std::fprintf(stderr, "index check: %s [%zu, %zu) past %zu elements\n", what, first,
                 first + count, N);
    std::abort();
  }
#endif
}
