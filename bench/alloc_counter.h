#pragma once
// Counts every heap allocation of the program, so that a benchmark can show how many a
// steady frame makes. Include it in exactly one file of a benchmark program: it
// replaces the global operator new.
#include <atomic>
#include <cstdlib>
#include <new>

// GCC cannot see that these replacements pair malloc with free and warns at the
// benchmark's static registration; the pairing is right.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace bench {
inline std::atomic<long> allocations{0};
}  // namespace bench

void* operator new(std::size_t n) {
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
